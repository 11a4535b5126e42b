#include "updater.h"

#include "downloadFolder.h"
#include "error.h"
#include "programSettings.h"
#include "settingsStore.h"
#include "version.h"
#include "versionFile.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tav {
namespace {

const QString noUpdateAddress = QStringLiteral("Не задан адрес обновления");

// The installer's uninstall record that an address may be taken from: the
// program's installer on this desktop keeps none.
QString uninstallRecordAddress() {
    return {};
}

} // namespace

TUpdaterKF::TUpdaterKF(QObject* parent)
    : QObject(parent), ProgramVersion(QCoreApplication::applicationVersion()), ui_(desktopUpdateUi()) {}

TUpdaterKF::~TUpdaterKF() {
    if (Options & uoAutoSaveSettings) SaveSetting();
    delete dialog_;
}

void TUpdaterKF::setUpdateMirrorList(const QStringList& mirrors) {
    mirrors_ = mirrors;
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
    fURLUpdateInfo = mirrors_.at(QRandomGenerator::global()->bounded(int(mirrors_.size())));
    if (Options & uoUseUninsatllInfo) fURLUpdateInfo = uninstallRecordAddress();
    if (fURLUpdateInfo.isEmpty()) throw Error(noUpdateAddress);

    const UpdateAddress address = splitUpdateAddress(fURLUpdateInfo);
    QString object = address.path + XMLFileName;
    if (Options & uoAntiCash)
        object += QStringLiteral("?cashid=") + QString::number(QRandomGenerator::global()->bounded(1000000000));
    const QUrl versionFileUrl = serverUrl(address, object);
    QString failure;
    const QString text = HttpGetText(versionFileUrl, TimeoutMs, &failure);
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
    const bool newer = isNewerVersion(*offered, ParseVersion(ProgramVersion).value_or(VersionParts{}));
    if (newer && (Options & uoUpdateIfPresent)) {
        // A newer version whose installer the file does not name could only fail to download.
        if (!isPlainFileName(file->setup)) {
            log(versionFileUrl.toDisplayString() + QStringLiteral(": файл установки не назван или назван с папкой: ")
                + file->setup);
            warnBadVersionFile(address);
            return false;
        }
        const QString offer = QStringLiteral("На сайте %1 доступна новая версия %2.\nЗагрузить и установить новую версию?")
                                  .arg(fURLUpdateInfo, file->version);
        if (ui_.askOkCancel(offer)) {
            SetupFileName = file->setup;
            DownloadURL = fURLUpdateInfo + SetupFileName;
            offeredVersion_ = file->version;
            Update();
        }
        return true;
    }
    if (file->version == ProgramVersion && (Options & uoShowEqualMessage) && !SupressEqualMessage)
        ui_.showInformation(QStringLiteral("У вас самая новая версия. Обновление не требуется."));
    return newer;
}

void TUpdaterKF::log(const QString& text) const {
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
    delete dialog_;
    dialog_ = new TdlgUpgrade(ui_, {.version = offeredVersion_, .publicKey = publicKey_, .timeoutMs = TimeoutMs});
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    DownloadDir = mirrorDir_.isEmpty() ? privateDownloadFolder() : mirrorDir_;
    dialog_->show();
    dialog_->StartDownloading();
    outcome_ = dialog_ ? dialog_->outcome() : UpgradeOutcome::Cancelled;
    QCoreApplication::processEvents();
    return true;
}

SettingsStore* TUpdaterKF::store() const {
    if (store_) return store_;
    return settingsOpen() ? &settings() : nullptr;
}

void TUpdaterKF::LoadSetting() {
    SettingsStore* settings = store();
    if (!settings) return;
    if (const auto addresses = settings->read(updateSettingsSection, updateAddressesSetting))
        mirrors_ = addresses->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (const auto folder = settings->read(updateSettingsSection, updateFolderSetting)) mirrorDir_ = *folder;
    if (const auto key = settings->read(updateSettingsSection, updateKeySetting)) publicKey_ = *key;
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
    if (Options & uoAutoUpdate) CheckUpdate(true);
}

} // namespace tav
