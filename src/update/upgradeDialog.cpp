/*
 * Implements the download dialog. StartDownloading opens the local file and streams the installer
 * into it over HTTP; installerReceived then fetches the signature, and signatureReceived verifies
 * it and starts the installer. Each stage ends in end or fail, both of which emit ended; closing
 * or Escape during the download only sets a flag and cancels the transfer, and the cancelled reply
 * closes the dialog. The installer's address, file name and folder come from three globals that
 * the update check sets.
 */
#include "upgradeDialog.h"

#include "downloadFolder.h"
#include "installerSignature.h"
#include "statusTexts.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <limits>

namespace tav {

// Defined here and set by TUpdaterKF before StartDownloading reads them.
QString DownloadURL;
QString SetupFileName;
QString DownloadDir;

namespace {

// A signature is 64 bytes; a longer answer is none.
constexpr qint64 maxSignatureBytes = 1024;
// Far more than any installer of the program.
constexpr qint64 maxInstallerBytes = qint64(2) << 30;

const QString downloadFailed = QStringLiteral("Не удалось скачать файл обновлений.");

// The progress bar counts in int: past 2 GiB it counts kibibytes.
int barUnits(qint64 bytes, qint64 largest) {
    // With a largest of 3 GiB (3221225472 bytes), 3221225472 becomes 3145728 units and every value
    // is divided the same way.
    return int(largest > std::numeric_limits<int>::max() ? bytes / 1024 : bytes);
}

} // namespace

TdlgUpgrade::TdlgUpgrade(UpdateUi ui, DownloadCheck check, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      InfoLabel(new QLabel(QStringLiteral("InfoLabel"), this)),
      Label1(new QLabel(QStringLiteral("0/0"), this)),
      ProgressBar1(new QProgressBar(this)),
      Button1(new QPushButton(QStringLiteral("Обновить"), this)),
      ui_(std::move(ui)),
      check_(std::move(check)) {
    setObjectName(QStringLiteral("dlgUpgrade"));
    setWindowTitle(QStringLiteral("Обновление программы"));
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setAlignment(Qt::AlignCenter);
    InfoLabel->setWordWrap(true);
    InfoLabel->setFixedHeight(49);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(13);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedHeight(17);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Button1);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(InfoLabel);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttonRow);
    // The width is fixed; the height is the layout's need, but at least 123.
    setFixedSize(428, qMax(123, layout->sizeHint().height()));
    // Centred on the primary screen's free area; with no screen the dialog keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The button starts the download again, and each start disables it first.
    connect(Button1, &QPushButton::clicked, this, &TdlgUpgrade::StartDownloading);
}

void TdlgUpgrade::StartDownloading() {
    Button1->setEnabled(false);
    outcome_ = UpgradeOutcome::Downloading;
    // Cleared so that a close asked for during an earlier attempt does not cancel this one.
    closeRequested_ = false;
    // A first value for localFile(); openLocalFile replaces it with the prepared folder's path.
    localFile_ = DownloadDir + u'/' + SetupFileName;
    if (!openLocalFile()) return;
    // The sink holds its own reference, so the file it writes stays alive for as long as the sink
    // does.
    const std::shared_ptr<QFile> file = file_;
    transfer_ = http_.start({.url = QUrl(DownloadURL),
                             .timeoutMs = check_.timeoutMs,
                             .maxBytes = maxInstallerBytes,
                             .sink = [file](const QByteArray& data) { return file->write(data) == data.size(); }},
                            this);
    connect(transfer_, &HttpTransfer::progress, this, &TdlgUpgrade::OnProgress);
    connect(transfer_, &HttpTransfer::finished, this, &TdlgUpgrade::installerReceived);
}

void TdlgUpgrade::OnProgress(qint64 progress, qint64 progressMax, int statusCode, const QString& statusText) {
    // Both values use the unit that the larger one needs. With the total unknown (0), the bar's
    // range is 0 to 0, which QProgressBar shows as busy.
    const qint64 largest = qMax(progress, progressMax);
    ProgressBar1->setMaximum(barUnits(progressMax, largest));
    ProgressBar1->setValue(barUnits(progress, largest));
    Label1->setText(QStringLiteral("%1 / %2").arg(progress).arg(progressMax));
    InfoLabel->setText(downloadStatusText(statusCode) + QStringLiteral(": \n") + statusText);
}

void TdlgUpgrade::closeEvent(QCloseEvent* event) {
    // Outside a download the dialog closes normally.
    if (outcome_ != UpgradeOutcome::Downloading) return QDialog::closeEvent(event);
    cancelDownload();
    // The dialog stays open until the cancelled reply arrives; endedByClose then closes it.
    event->ignore();
}

void TdlgUpgrade::reject() {
    if (outcome_ != UpgradeOutcome::Downloading) return QDialog::reject();
    // QDialog::reject is not called, so the dialog stays open until the transfer ends.
    cancelDownload();
}

void TdlgUpgrade::cancelDownload() {
    // The transfer ends first (its reply says it was cancelled), then the dialog closes.
    closeRequested_ = true;
    // transfer_ is a QPointer, so a transfer that is already gone is not touched.
    if (transfer_) transfer_->cancel();
}

bool TdlgUpgrade::openLocalFile() {
    // A name with a folder in it is refused before anything on disk changes.
    if (!isPlainFileName(SetupFileName)) {
        fail(QStringLiteral("Имя файла установки «%1» не является именем файла").arg(SetupFileName));
        return false;
    }
    const DownloadFolder folder = prepareDownloadFolder(DownloadDir);
    if (!folder.problem.isEmpty()) {
        fail(folder.problem);
        return false;
    }
    localFile_ = folder.path + u'/' + SetupFileName;
    file_ = std::make_shared<QFile>(localFile_);
    // An old file is removed first; NewOnly fails if one appears again before the open, and only
    // the owner may read and write the new one.
    if ((file_->exists() && !file_->remove())
        || !file_->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(QStringLiteral("%1: %2").arg(localFile_, file_->errorString()));
        return false;
    }
    return true;
}

void TdlgUpgrade::installerReceived(const HttpReply& reply) {
    // Taken before close so that the flush result and error string describe the sink's writes.
    const bool written = file_->flush() && file_->error() == QFileDevice::NoError;
    const QString fileError = file_->errorString();
    file_->close();
    // A cancelled or closed download removes the file and ends here.
    if (endedByClose(reply)) return;
    if (reply.ok() && written) {
        // The signature is fetched only after the whole installer has been written, from the same
        // address plus ".sig", and may be at most 1024 bytes.
        transfer_ = http_.start({.url = QUrl(DownloadURL + QStringLiteral(".sig")),
                                 .timeoutMs = check_.timeoutMs,
                                 .maxBytes = maxSignatureBytes},
                                this);
        connect(transfer_, &HttpTransfer::finished, this, &TdlgUpgrade::signatureReceived);
        return;
    }
    // A partial or unwritten installer is not left behind.
    QFile::remove(localFile_);
    // A transport failure text comes first, then the file error when the server answered well,
    // otherwise the server's answer.
    fail(!reply.failure.isEmpty() ? reply.failure
         : reply.ok()             ? QStringLiteral("%1: %2").arg(localFile_, fileError)
                                  : QStringLiteral("%1: ответ сервера %2").arg(DownloadURL, reply.describe()));
}

void TdlgUpgrade::signatureReceived(const HttpReply& reply) {
    if (endedByClose(reply)) return;
    if (reply.ok() && verifyInstaller(localFile_, check_.version, reply.body, check_.publicKey)) {
        // When startInstaller fails it has already called fail, so nothing more is done here.
        if (startInstaller()) {
            end(UpgradeOutcome::InstallerStarted);
            // end runs before close, so ended arrives while the dialog exists, and closeEvent lets
            // the close through because the outcome is no longer Downloading.
            close();
        }
        return;
    }
    QFile::remove(localFile_);
    const QString address = DownloadURL + QStringLiteral(".sig");
    fail(!reply.failure.isEmpty() ? reply.failure
         : reply.ok() ? QStringLiteral("%1: подпись не подтверждена для версии %2").arg(address, check_.version)
                      : QStringLiteral("%1: ответ сервера %2").arg(address, reply.describe()));
}

bool TdlgUpgrade::startInstaller() {
    const QString log = localFile_ + QStringLiteral(".log");
    // With an install folder F, the arguments are "/silent", "/NOCANCEL" and "/DIR=F".
    QStringList arguments{QStringLiteral("/silent"), QStringLiteral("/NOCANCEL")};
    if (!check_.installFolder.isEmpty()) arguments.append(QStringLiteral("/DIR=") + check_.installFolder);
    // The owner must be able to execute the file; if the permissions cannot be set, the installer
    // counts as not started.
    if (QFile::setPermissions(localFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        && ui_.startInstaller(localFile_, arguments, log))
        return true;
    QFile::remove(localFile_);
    fail(QStringLiteral("%1: установщик не запустился").arg(localFile_));
    return false;
}

bool TdlgUpgrade::endedByClose(const HttpReply& reply) {
    // Either the user asked to close, or the transfer itself reports that it was cancelled.
    if (!closeRequested_ && !reply.cancelled) return false;
    QFile::remove(localFile_);
    end(UpgradeOutcome::Cancelled);
    // The outcome is now Cancelled, so closeEvent closes the dialog instead of cancelling again.
    close();
    return true;
}

void TdlgUpgrade::fail(const QString& reason) {
    // The dialog stays open with its button disabled; only the protocol gets the reason, and the
    // user sees the general message.
    outcome_ = UpgradeOutcome::Failed;
    if (ui_.log) ui_.log(reason);
    ui_.showError(downloadFailed);
    emit ended(outcome_);
}

void TdlgUpgrade::end(UpgradeOutcome outcome) {
    outcome_ = outcome;
    emit ended(outcome);
}

} // namespace tav
