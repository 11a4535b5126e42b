#pragma once
// The download dialog "Обновление программы": fetches the installer that the
// update check found into the download folder, showing the stages and the
// bytes so far; checks the maker's signature; on success starts the installer
// with "/silent /NOCANCEL" and closes, and the program is to end.
#include "httpClient.h"
#include "updateUi.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QFile;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tav {

// Set by the update check before the dialog is used, kept until the program ends.
extern QString DownloadURL;     // the installer's full address: update address + SetupFileName
extern QString SetupFileName;   // the installer's file name, as the version file gives it
extern QString DownloadDir;     // the local folder the installer is downloaded into

// What the download checks besides those values.
struct DownloadCheck {
    QString version;     // the version the installer is offered as, as the version file wrote it
    QString publicKey;   // the maker's public key (base64)
    int timeoutMs = defaultHttpTimeoutMs;
    // The folder the installer is told to install into ("/DIR=" and the
    // folder); empty: the installer's own choice.
    QString installFolder;
};

enum class UpgradeOutcome { NotRun, Downloading, Failed, Cancelled, InstallerStarted };

class TdlgUpgrade final : public QDialog {
    Q_OBJECT
public:
    TdlgUpgrade(UpdateUi ui, DownloadCheck check, QWidget* parent = nullptr);

    // Starts downloading DownloadURL into DownloadDir/SetupFileName, then its
    // signature (the same address + ".sig"), and returns; ended() tells the
    // outcome. A failure of either, an installer whose signature does not
    // verify, or one that cannot be started shows
    // "Не удалось скачать файл обновлений." and leaves the dialog open with its
    // button disabled; nothing is started. On success the installer is started
    // with "/silent /NOCANCEL" (and "/DIR=" with the install folder) and the
    // dialog closes. Closing the dialog (or Escape) meanwhile cancels the
    // download without a message.
    void StartDownloading();

    // Shows one report of the download: the bar and "bytes / total" (0 while
    // the total is not known), the status text with the report's text below it.
    void OnProgress(qint64 progress, qint64 progressMax, int statusCode, const QString& statusText);

    UpgradeOutcome outcome() const { return outcome_; }
    // The downloaded installer's path (also while it is being downloaded).
    const QString& localFile() const { return localFile_; }

    QLabel* InfoLabel;
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* Button1;

    // Escape: during the download, as closing the dialog.
    void reject() override;

signals:
    // The download has ended: failed, cancelled, or with the installer started.
    void ended(tav::UpgradeOutcome outcome);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool openLocalFile();
    void installerReceived(const HttpReply& reply);
    void signatureReceived(const HttpReply& reply);
    bool startInstaller();
    void cancelDownload();
    // When the user closed the dialog meanwhile: the file is dropped and the dialog closes.
    bool endedByClose(const HttpReply& reply);
    void fail(const QString& reason);
    void end(UpgradeOutcome outcome);

    UpdateUi ui_;
    DownloadCheck check_;
    HttpClient http_;
    QPointer<HttpTransfer> transfer_;
    std::shared_ptr<QFile> file_;   // written on the network thread while the installer comes
    UpgradeOutcome outcome_ = UpgradeOutcome::NotRun;
    bool closeRequested_ = false;
    QString localFile_;
};

} // namespace tav
