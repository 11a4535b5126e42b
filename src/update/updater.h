#pragma once
// The update checker: fetches the version file of the maker's update directory,
// compares the version it announces with the program's own and, when the
// announced one is newer and the user agrees, hands over to the download dialog.
#include "httpClient.h"
#include "updateAddress.h"
#include "updateUi.h"
#include "upgradeDialog.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tav {

class SettingsStore;

enum TUpdateOption : unsigned {
    uoUpdateIfPresent = 0x01,    // offer a newer version for download and installation
    uoShowEqualMessage = 0x02,   // say so when the announced version text equals the program's
    uoUseUninsatllInfo = 0x04,   // take the address from the installer's uninstall record
    uoAutoLoadSettings = 0x08,   // LoadSetting once loaded
    uoAutoSaveSettings = 0x10,   // SaveSetting when destroyed
    uoAutoUpdate = 0x20,         // CheckUpdate once loaded
    uoAntiCash = 0x40,           // a random query parameter so that no cache answers
};
Q_DECLARE_FLAGS(TUpdateOptions, TUpdateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUpdateOptions)

// The settings section of the checker and its values: the update addresses
// (separated by blanks), the download folder and the maker's public key.
inline const QString updateSettingsSection = QStringLiteral("Обновление");
inline const QString updateAddressesSetting = QStringLiteral("Адреса");
inline const QString updateFolderSetting = QStringLiteral("Папка");
inline const QString updateKeySetting = QStringLiteral("Ключ");

class TUpdaterKF final : public QObject {
    Q_OBJECT
public:
    explicit TUpdaterKF(QObject* parent = nullptr);
    // Calls SaveSetting when uoAutoSaveSettings is set.
    ~TUpdaterKF() override;

    // The update addresses, each the address of a web directory ending in "/".
    const QStringList& UpdateMirrorList() const { return mirrors_; }
    void setUpdateMirrorList(const QStringList& mirrors);
    // The folder the installer is downloaded into; empty: a private folder in the user's cache.
    const QString& MirrorDir() const { return mirrorDir_; }
    void setMirrorDir(const QString& folder);
    // The maker's public key (base64 of its 32 bytes) that installers must be signed with.
    const QString& PublicKey() const { return publicKey_; }
    void setPublicKey(const QString& key);

    TUpdateOptions Options = {uoUpdateIfPresent, uoShowEqualMessage, uoUseUninsatllInfo, uoAutoLoadSettings,
                              uoAutoSaveSettings, uoAutoUpdate};
    QString XMLFileName = QStringLiteral("version.xml");
    // The program's own four-part file version (the application's version unless set).
    QString ProgramVersion;
    int TimeoutMs = defaultHttpTimeoutMs;

    void setUi(UpdateUi ui) { ui_ = std::move(ui); }
    // The folder of the running program (its executable's, unless set): the
    // update installs there when that is an installed copy the user may write.
    QString ProgramFolder;

    // The store LoadSetting and SaveSetting use; the program's own when none is set.
    void setSettingsStore(SettingsStore* store) { store_ = store; }

    // Runs one check. True when the announced version is newer (whether or not
    // the user took it), false otherwise, including every failure it reports.
    // Throws Error "Не задан адрес обновления" when the chosen address is empty.
    bool CheckUpdate(bool SupressEqualMessage);
    // Shows the download dialog and starts downloading DownloadURL; false with
    // a warning when no update address is known.
    bool Update();
    // Waits until the download that Update started has ended. For the
    // program's start, before its own event loop runs: the download dialog is
    // then the program's only window, and this its loop.
    void waitForDownload();

    // Read and write the addresses, the folder and the key in the settings
    // store; SaveSetting writes only what was changed since.
    void LoadSetting();
    void SaveSetting();
    // What happens once the owner has set the checker up: LoadSetting and
    // CheckUpdate(true) as the options say.
    void Loaded();

    // The address chosen by the last check.
    const QString& updateAddress() const { return fURLUpdateInfo; }
    // Whether an installer was downloaded, verified and started: the program is to end.
    bool installerStarted() const { return outcome_ == UpgradeOutcome::InstallerStarted; }
    UpgradeOutcome downloadOutcome() const { return outcome_; }
    // The download dialog while it is open.
    TdlgUpgrade* dialog() const { return dialog_; }

private:
    SettingsStore* store() const;
    void warnBadVersionFile(const UpdateAddress& address);
    void log(const QString& text) const;
    void offer(const QString& version, const QString& setup);

    QStringList mirrors_;
    QString mirrorDir_;
    QString publicKey_;
    bool mirrorsChanged_ = false;
    bool mirrorDirChanged_ = false;
    bool publicKeyChanged_ = false;

    UpdateUi ui_;
    SettingsStore* store_ = nullptr;
    QString fURLUpdateInfo;
    QString offeredVersion_;
    QString installFolder_;
    bool warnedNoKey_ = false;
    QPointer<TdlgUpgrade> dialog_;
    UpgradeOutcome outcome_ = UpgradeOutcome::NotRun;
};

} // namespace tav
