#include "upgradeDialog.h"

#include "downloadFolder.h"
#include "installerSignature.h"
#include "statusTexts.h"

#include <QBuffer>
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

QString DownloadURL;
QString SetupFileName;
QString DownloadDir;

namespace {

// A signature is 64 bytes; a longer answer is none.
constexpr qint64 maxSignatureBytes = 1024;

const QString downloadFailed = QStringLiteral("Не удалось скачать файл обновлений.");

// The progress bar counts in int: past 2 GiB it counts kibibytes.
int barUnits(qint64 bytes, qint64 largest) {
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
      check_(std::move(check)),
      installerTransfer_({.timeoutMs = check_.timeoutMs}),
      signatureTransfer_({.timeoutMs = check_.timeoutMs, .maxBytes = maxSignatureBytes}) {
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
    setFixedSize(428, qMax(123, layout->sizeHint().height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Button1, &QPushButton::clicked, this, &TdlgUpgrade::StartDownloading);
}

void TdlgUpgrade::StartDownloading() {
    Button1->setEnabled(false);
    outcome_ = UpgradeOutcome::Downloading;
    closeRequested_ = false;
    localFile_ = DownloadDir + u'/' + SetupFileName;
    if (!download() || !verified() || !startInstaller()) return;
    outcome_ = UpgradeOutcome::InstallerStarted;
    close();
}

void TdlgUpgrade::OnProgress(qint64 progress, qint64 progressMax, int statusCode, const QString& statusText) {
    const qint64 largest = qMax(progress, progressMax);
    ProgressBar1->setMaximum(barUnits(progressMax, largest));
    ProgressBar1->setValue(barUnits(progress, largest));
    Label1->setText(QStringLiteral("%1 / %2").arg(progress).arg(progressMax));
    InfoLabel->setText(downloadStatusText(statusCode) + QStringLiteral(": \n") + statusText);
}

void TdlgUpgrade::closeEvent(QCloseEvent* event) {
    if (outcome_ != UpgradeOutcome::Downloading) return QDialog::closeEvent(event);
    cancelDownload();
    event->ignore();
}

void TdlgUpgrade::reject() {
    if (outcome_ != UpgradeOutcome::Downloading) return QDialog::reject();
    cancelDownload();
}

void TdlgUpgrade::cancelDownload() {
    // The download is on the stack below this event: it ends first, then the dialog closes.
    closeRequested_ = true;
    installerTransfer_.cancel();
    signatureTransfer_.cancel();
}

bool TdlgUpgrade::download() {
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
    QFile file(localFile_);
    if ((file.exists() && !file.remove())
        || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(QStringLiteral("%1: %2").arg(localFile_, file.errorString()));
        return false;
    }
    const bool received = installerTransfer_.run(
        QUrl(DownloadURL), file, [this](qint64 bytes, qint64 total, DownloadStatus status, const QString& text) {
            OnProgress(bytes, total, int(status), text);
        });
    const bool written = file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    if (endedByClose()) return false;
    if (received && written) return true;
    QFile::remove(localFile_);
    fail(received ? QStringLiteral("%1: %2").arg(localFile_, file.errorString()) : installerTransfer_.failure());
    return false;
}

bool TdlgUpgrade::verified() {
    QBuffer signature;
    signature.open(QIODevice::WriteOnly);
    const QString signatureAddress = DownloadURL + QStringLiteral(".sig");
    const bool received = signatureTransfer_.run(QUrl(signatureAddress), signature);
    if (endedByClose()) return false;
    if (received && verifyInstaller(localFile_, check_.version, signature.data(), check_.publicKey)) return true;
    QFile::remove(localFile_);
    fail(received ? QStringLiteral("%1: подпись не подтверждена для версии %2").arg(signatureAddress, check_.version)
                  : signatureTransfer_.failure());
    return false;
}

bool TdlgUpgrade::startInstaller() {
    const QString log = localFile_ + QStringLiteral(".log");
    if (QFile::setPermissions(localFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        && ui_.startInstaller(localFile_, {QStringLiteral("/silent"), QStringLiteral("/NOCANCEL")}, log))
        return true;
    QFile::remove(localFile_);
    fail(QStringLiteral("%1: установщик не запустился").arg(localFile_));
    return false;
}

bool TdlgUpgrade::endedByClose() {
    if (!closeRequested_) return false;
    QFile::remove(localFile_);
    outcome_ = UpgradeOutcome::Cancelled;
    close();
    return true;
}

void TdlgUpgrade::fail(const QString& reason) {
    outcome_ = UpgradeOutcome::Failed;
    if (ui_.log) ui_.log(reason);
    ui_.showError(downloadFailed);
}

} // namespace tav
