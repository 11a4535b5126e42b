#pragma once
// What the program does when the database server is lost: one message,
// «Соединение с базой данных потеряно», with "Переподключиться" and
// "Закрыть программу". Reconnecting opens a new attachment; the open lists
// read themselves again and keep the rows being typed, so they can be
// posted once the server is back. While the server stays away the question
// comes again with the reason.
#include <QObject>
#include <QString>

#include <functional>

namespace tav {

class Database;

class ConnectionKeeper final : public QObject {
    Q_OBJECT
public:
    enum class Choice { Reconnect, Quit };
    // Asks the user; `reason` is empty the first time, else why the last attempt failed.
    using Ask = std::function<Choice(const QString& reason)>;

    ConnectionKeeper(Database& db, Ask ask, std::function<void()> quit, QObject* parent = nullptr);

    // The program's own question box.
    static Ask desktopAsk(QWidget* parent);

private:
    void connectionLost();

    Database& db;
    Ask ask;
    std::function<void()> quit;
    bool asking = false;
};

} // namespace tav
