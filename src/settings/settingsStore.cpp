/*
 * Keeps one INI-style settings file in memory as an IniDocument. Reads go to that copy. Each write
 * goes through change, which reads the file again, applies the edit and saves the whole document
 * through QSaveFile. The free functions build the store paths from the user's configuration
 * folder.
 */
#include "settingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tav {

SettingsStore::SettingsStore(QString filePath)
    : filePath_(std::move(filePath))
{
    // A file that exists but cannot be opened is left alone rather than overwritten with an empty
    // document; only a missing file is created.
    if (!reload() && !QFileInfo::exists(filePath_))
        save();
}

std::optional<QString> SettingsStore::read(const QString &section, const QString &name) const
{
    return document_.value(section, name);
}

QString SettingsStore::readText(const QString &section, const QString &name, const QString &fallback) const
{
    return read(section, name).value_or(fallback);
}

int SettingsStore::readInt(const QString &section, const QString &name, int fallback) const
{
    bool isNumber = false;
    // A missing value reads as empty text, which toInt rejects. So a missing value, "12x" or a
    // number beyond int all give the fallback.
    const int number = readText(section, name).toInt(&isNumber, 10);
    return isNumber ? number : fallback;
}

bool SettingsStore::readFlag(const QString &section, const QString &name, bool fallback) const
{
    // A stored "2" or "-1" reads as on. A value that is no number falls back to the given flag
    // through readInt's fallback of 1 or 0.
    return readInt(section, name, fallback ? 1 : 0) != 0;
}

bool SettingsStore::writeText(const QString &section, const QString &name, const QString &value)
{
    return change([&](IniDocument &document) { document.setValue(section, name, value); });
}

bool SettingsStore::writeInt(const QString &section, const QString &name, int value)
{
    return writeText(section, name, QString::number(value));
}

bool SettingsStore::writeFlag(const QString &section, const QString &name, bool value)
{
    return writeText(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::eraseSection(const QString &section)
{
    return change([&](IniDocument &document) { document.removeSection(section); });
}

bool SettingsStore::replaceSection(const QString &section, const NamedValues &values)
{
    return change([&](IniDocument &document) { document.replaceSection(section, values); });
}

bool SettingsStore::reload()
{
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A successful read replaces the whole in-memory document, dropping whatever was set in it
    // before.
    document_ = IniDocument::parse(file.readAll());
    return true;
}

bool SettingsStore::change(const std::function<void(IniDocument &)> &edit)
{
    // Reloading first keeps changes others wrote to the file since the last read. When the file
    // cannot be read, the edit is made on the copy already in memory.
    reload();
    edit(document_);
    return save();
}

bool SettingsStore::save() const
{
    // The folder is made on every save, so a store whose folder was removed meanwhile is still
    // written. QSaveFile writes a temporary file, and only commit puts it in place, so a failed
    // write leaves the old file whole.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(document_.toUtf8());
    return file.commit();
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString programStorePath(const QString &configFolder, const QString &executablePath)
{
    // completeBaseName drops only the last extension: "/opt/tav" gives "tav", "a.b.exe" gives
    // "a.b".
    const QString program = QFileInfo(executablePath).completeBaseName();
    return QDir(configFolder).filePath(QStringLiteral("Veltov/%1.ini").arg(program));
}

QString mainWindowStorePath(const QString &configFolder)
{
    return QDir(configFolder).filePath(QStringLiteral("ТАВ.ini"));
}

} // namespace tav
