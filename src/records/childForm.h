#pragma once
// The common base of every register window: a child window of the main frame
// showing database tables in data grids, with the shared record commands, the
// per-user grid settings and the rule that ties the window to the main
// window's command that opened it.
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;

namespace tav {

class Database;
class Dataset;
class DataGrid;
class PendingEdits;

class TkfChildForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TkfChildForm(Database& db, QWidget* parent = nullptr);
    ~TkfChildForm() override;

    Database& database() const { return db; }

    // The main window's command that opened this window: the window takes its
    // caption, and closing the window unchecks it and records "0" for it.
    void linkCommand(QAction* command);
    QAction* linkedCommand() const { return command; }

    // The menus that the main window shows in its menu bar while this window
    // is active; a menu's "groupIndex" property (2 or 3) places it between
    // "Правка" and "Общие отчеты".
    QList<QMenu*> mergedMenus() const;

    // "История изменений" in the grids' popup menu: which lists have a
    // history and how it is shown. Set once by the program; without it the
    // command is not offered.
    struct RecordHistory {
        std::function<bool(const Dataset&)> covers;
        std::function<void(QWidget* window, Dataset& data)> show;
    };
    static void setRecordHistory(RecordHistory provider);

    // The shared record commands and the popup menu of the grids.
    QAction* DatasetInsert1;
    QAction* DatasetPost1;
    QAction* DatasetDelete1;
    QAction* aClonRecord;
    QAction* aDocument;
    QAction* aHistory;   // the current record's changes, from the journal
    QMenu* GridPopupMenu;

    void aClonRecordExecute();

    // How the window shows a refused change or a failed command: a message
    // box unless a handler is set. The grids and navigators report here.
    void setErrorHandler(std::function<void(const QString&)> handler) { showError = std::move(handler); }
    void reportFailure(const QString& message);

    // Posts what was typed and not yet posted (an open cell editor's text
    // included), as closing the window or the program needs. When a post is
    // refused, tells why and asks whether to close without it: false when the
    // user stays.
    bool finishEditing();

protected:
    // The base's set-up: the derived window calls it once its own design
    // (datasets, grids, menus) is in place, before its own creation code.
    void setUpWindow();

    void closeEvent(QCloseEvent* event) override;

    // Runs a command of the window: what an open cell editor holds goes into
    // its row first, as leaving the cell would; a failure is reported, never
    // thrown on through the signal that ran the command.
    void guarded(const std::function<void()>& run);

private:
    void createCommands();
    QAction* makeCommand(const QString& text, const QString& hint, const QKeySequence& keys,
                         const std::function<void()>& run);
    void setUpDatasets();
    void setUpNavigators();
    void updateCommands();
    DataGrid* focusedGrid() const;
    Dataset* focusedDataset() const;
    // Writes what open cell editors hold into their rows; false (and why)
    // when a row refuses it, the editor then staying open.
    bool commitCellEditors(QString& refusal);
    void showRefusedRow(const Dataset* dataset);

    Database& db;
    QPointer<QAction> command;
    QPointer<DataGrid> popupGrid;   // the grid on which the popup menu was last opened
    std::function<void(const QString&)> showError;
    PendingEdits* pending = nullptr;   // child
};

} // namespace tav
