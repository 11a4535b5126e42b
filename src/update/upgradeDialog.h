#pragma once
// The download dialog "Обновление программы": fetches the installer that the
// update check found into the download folder, showing the stages and the
// bytes so far; checks the maker's signature; on success starts the installer
// with "/silent /NOCANCEL" and closes, and the program is to end.
#include "httpTransfer.h"
#include "updateUi.h"

#include <QDialog>
#include <QString>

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
};

enum class UpgradeOutcome { NotRun, Downloading, Failed, Cancelled, InstallerStarted };

class TdlgUpgrade final : public QDialog {
    Q_OBJECT
public:
    TdlgUpgrade(UpdateUi ui, DownloadCheck check, QWidget* parent = nullptr);

    // Downloads DownloadURL into DownloadDir/SetupFileName, then its signature
    // (the same address + ".sig"). A failure of either, an installer whose
    // signature does not verify, or one that cannot be started shows
    // "Не удалось скачать файл обновлений." and leaves the dialog open with its
    // button disabled; nothing is started. On success the installer is started
    // and the dialog closes. Closing the dialog (or Escape) meanwhile cancels
    // the download without a message.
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool download();
    bool verified();
    bool startInstaller();
    void cancelDownload();
    // When the user closed the dialog meanwhile: the file is dropped and the dialog closes.
    bool endedByClose();
    void fail(const QString& reason);

    UpdateUi ui_;
    DownloadCheck check_;
    HttpTransfer installerTransfer_;
    HttpTransfer signatureTransfer_;
    UpgradeOutcome outcome_ = UpgradeOutcome::NotRun;
    bool closeRequested_ = false;
    QString localFile_;
};

} // namespace tav
