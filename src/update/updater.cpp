/*
 * Implements the update checker. CheckUpdate picks one mirror at random, fetches its version file,
 * parses the announced version and compares it with the program's; when it is newer and
 * uoUpdateIfPresent is set, offer asks the user and calls Update. Update sets the global
 * DownloadDir, opens a TdlgUpgrade and records the outcome that its ended signal reports, which
 * waitForDownload and installerStarted then read. LoadSetting and SaveSetting move the mirrors,
 * folder and key between the members and a SettingsStore, and change flags decide what is written
 * back.
 */
#include "updater.h"

#include "downloadFolder.h"
#include "error.h"
#include "httpGetText.h"
#include "installTarget.h"
#include "programSettings.h"
#include "settingsStore.h"
#include "version.h"
#include "versionFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tav {
namespace {

// Both the Error that CheckUpdate throws and the warning that Update shows carry this text.
const QString noUpdateAddress = QStringLiteral("Не задан адрес обновления");

// The installer's uninstall record that an address may be taken from: the
// program's installer on this desktop keeps none.
QString uninstallRecordAddress() {
    return {};
}

} // namespace

// The version and folder start as the running application's; setUi can replace the desktop parts
// later.
TUpdaterKF::TUpdaterKF(QObject* parent)
    : QObject(parent),
      ProgramVersion(QCoreApplication::applicationVersion()),
      ProgramFolder(QCoreApplication::applicationDirPath()),
      ui_(desktopUpdateUi()) {}

TUpdaterKF::~TUpdaterKF() {
    // Settings are saved before the dialog goes away. Once the dialog has closed and deleted
    // itself, dialog_ is a cleared QPointer and the delete does nothing.
    if (Options & uoAutoSaveSettings) SaveSetting();
    delete dialog_;
}

void TUpdaterKF::setUpdateMirrorList(const QStringList& mirrors) {
    mirrors_ = mirrors;
    // The flag makes SaveSetting write the list even when it equals the stored one.
    mirrorsChanged_ = true;
}

void TUpdaterKF::setMirrorDir(const QString& folder) {
    mirrorDir_ = folder;
    mirrorDirChanged_ = true;
}

void TUpdaterKF::setPublicKey(const QString& key) {
    publicKey_ = key;
    publicKeyChanged_ = true;
}

bool TUpdaterKF::CheckUpdate(bool SupressEqualMessage) {
    if (mirrors_.isEmpty()) return false;
    // bounded(n) gives 0 to n-1; the early return above keeps n from ever being 0.
    fURLUpdateInfo = mirrors_.at(QRandomGenerator::global()->bounded(int(mirrors_.size())));
    // With uoUseUninsatllInfo set, the uninstall record's address replaces the mirror just chosen,
    // and an empty one ends the check with the Error below.
    if (Options & uoUseUninsatllInfo) fURLUpdateInfo = uninstallRecordAddress();
    if (fURLUpdateInfo.isEmpty()) throw Error(noUpdateAddress);

    const UpdateAddress address = splitUpdateAddress(fURLUpdateInfo);
    QString object = address.path + XMLFileName;
    if (Options & uoAntiCash)
        object += QStringLiteral("?cashid=") + QString::number(QRandomGenerator::global()->bounded(1000000000));
    const QUrl versionFileUrl = serverUrl(address, object);
    QString failure;
    const QString text = HttpGetText(versionFileUrl, TimeoutMs, &failure);
    // An empty text stands for both a failed request and an empty body; the log gets HttpGetText's
    // failure text when it gave one.
    if (text.isEmpty()) {
        log(failure.isEmpty() ? versionFileUrl.toDisplayString() + QStringLiteral(": пустой ответ") : failure);
        ui_.showWarning(QStringLiteral("Сервер обновлений \"%1\" недоступен!").arg(address.host));
        return false;
    }

    // A version that is not four numbers makes the file as unusable as broken XML.
    const std::optional<VersionFile> file = readVersionFile(text);
    const std::optional<VersionParts> offered = file ? ParseVersion(file->version) : std::nullopt;
    if (!offered) {
        log(versionFileUrl.toDisplayString() + QStringLiteral(": не файл версии:\n") + text.left(500));
        warnBadVersionFile(address);
        return false;
    }
    // An own version that does not parse is compared as 0.0.0.0.
    const bool newer = isNewerVersion(*offered, ParseVersion(ProgramVersion).value_or(VersionParts{}));
    // Without uoUpdateIfPresent, a newer version only makes the result true; nothing is offered.
    if (newer && (Options & uoUpdateIfPresent)) {
        // The package tool owns a program installed from the package: the user is told where the new one is.
        if (installedFromPackage(ProgramFolder)) {
            ui_.showInformation(packageUpdateNote(fURLUpdateInfo, file->version, file->package));
            return true;
        }
        // A newer version whose installer the file does not name could only fail to download.
        if (!isPlainFileName(file->setup)) {
            log(versionFileUrl.toDisplayString() + QStringLiteral(": файл установки не назван или назван с папкой: ")
                + file->setup);
            warnBadVersionFile(address);
            return false;
        }
        // The user's answer in offer does not change the result: a newer version is true.
        offer(file->version, file->setup);
        return true;
    }
    if (file->version == ProgramVersion && (Options & uoShowEqualMessage) && !SupressEqualMessage)
        ui_.showInformation(QStringLiteral("У вас самая новая версия. Обновление не требуется."));
    return newer;
}

// Offers the newer version and, when the user takes it, starts its download.
// Without the maker's key nothing could be verified: the user is told so,
// once a run, and nothing is downloaded.
void TUpdaterKF::offer(const QString& version, const QString& setup) {
    if (publicKey_.trimmed().isEmpty()) {
        log(QStringLiteral("%1: версия %2 не загружается, ключ проверки обновлений не задан").arg(fURLUpdateInfo, version));
        if (!warnedNoKey_)
            ui_.showWarning(QStringLiteral("На сайте %1 доступна новая версия %2, но ключ проверки обновлений не задан "
                                           "(раздел «%3», значение «%4» в настройках): обновление не загружается.")
                                .arg(fURLUpdateInfo, version, updateSettingsSection, updateKeySetting));
        // Set on every pass, so the box appears once per checker while the log line is written
        // each time.
        warnedNoKey_ = true;
        return;
    }
    const InstallTarget target = installTarget(ProgramFolder);
    QString question = QStringLiteral("На сайте %1 доступна новая версия %2.\n").arg(fURLUpdateInfo, version);
    if (!target.note.isEmpty()) question += target.note + u'\n';
    question += QStringLiteral("Загрузить и установить новую версию?");
    if (!ui_.askOkCancel(question)) return;
    SetupFileName = setup;
    DownloadURL = fURLUpdateInfo + SetupFileName;
    offeredVersion_ = version;
    installFolder_ = target.folder;
    Update();
}

void TUpdaterKF::log(const QString& text) const {
    // A UpdateUi given through setUi may lack a log, and an empty std::function must not be
    // called.
    if (ui_.log) ui_.log(text);
}

void TUpdaterKF::warnBadVersionFile(const UpdateAddress& address) {
    ui_.showWarning(QStringLiteral("Неверная структура XML-файла версии %1://%2%3%4")
                        .arg(address.scheme, address.host, address.path, XMLFileName));
}

bool TUpdaterKF::Update() {
    if (fURLUpdateInfo.isEmpty()) {
        ui_.showWarning(noUpdateAddress);
        return false;
    }
    // A dialog left open from an earlier offer is replaced by a new one.
    delete dialog_;
    dialog_ = new TdlgUpgrade(ui_, {.version = offeredVersion_,
                                    .publicKey = publicKey_,
                                    .timeoutMs = TimeoutMs,
                                    .installFolder = installFolder_});
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &TdlgUpgrade::ended, this, [this](UpgradeOutcome outcome) { outcome_ = outcome; });
    // StartDownloading reads this global, so it must be set before the call below.
    DownloadDir = mirrorDir_.isEmpty() ? privateDownloadFolder() : mirrorDir_;
    dialog_->show();
    // Set before StartDownloading: a failure inside it emits ended at once, and the lambda's
    // Failed would otherwise be overwritten.
    outcome_ = UpgradeOutcome::Downloading;
    dialog_->StartDownloading();
    // Lets the dialog paint before the caller goes on.
    QCoreApplication::processEvents();
    return true;
}

void TUpdaterKF::waitForDownload() {
    // Nothing to wait for when the download has already ended or the dialog is gone.
    if (outcome_ != UpgradeOutcome::Downloading || !dialog_) return;
    QEventLoop loop;
    connect(dialog_, &TdlgUpgrade::ended, &loop, &QEventLoop::quit);
    // The loop also quits when the dialog is destroyed, in case ended never comes.
    connect(dialog_, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

SettingsStore* TUpdaterKF::store() const {
    if (store_) return store_;
    // Without a set store, the program's settings are used only when they are open; otherwise
    // LoadSetting and SaveSetting do nothing.
    return settingsOpen() ? &settings() : nullptr;
}

void TUpdaterKF::LoadSetting() {
    SettingsStore* settings = store();
    if (!settings) return;
    if (const auto addresses = settings->read(updateSettingsSection, updateAddressesSetting))
        mirrors_ = addresses->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (const auto folder = settings->read(updateSettingsSection, updateFolderSetting)) mirrorDir_ = *folder;
    if (const auto key = settings->read(updateSettingsSection, updateKeySetting)) publicKey_ = *key;
    // Values just read count as unchanged, so SaveSetting does not write them back.
    mirrorsChanged_ = mirrorDirChanged_ = publicKeyChanged_ = false;
}

void TUpdaterKF::SaveSetting() {
    SettingsStore* settings = store();
    if (!settings) return;
    if (mirrorsChanged_) settings->writeText(updateSettingsSection, updateAddressesSetting, mirrors_.join(u' '));
    if (mirrorDirChanged_) settings->writeText(updateSettingsSection, updateFolderSetting, mirrorDir_);
    if (publicKeyChanged_) settings->writeText(updateSettingsSection, updateKeySetting, publicKey_);
    mirrorsChanged_ = mirrorDirChanged_ = publicKeyChanged_ = false;
}

void TUpdaterKF::Loaded() {
    if (Options & uoAutoLoadSettings) LoadSetting();
    // CheckUpdate can throw here just as when called directly; true keeps the equal-version
    // message from showing at start.
    if (Options & uoAutoUpdate) CheckUpdate(true);
}

} // namespace tav
