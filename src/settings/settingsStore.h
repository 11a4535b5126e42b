#pragma once
// The per-user settings store: a file of sections with text values, named after the
// program's executable, so that a copy of the program under another name keeps its
// own settings (~/.config/Veltov/tav.ini for the executable "tav").
//
// The store never fails: a missing file is created, a missing or unreadable value
// reads as the caller's default, and a write that cannot be saved only returns false,
// which callers may ignore. Every write is saved at once; it first reads the file
// again, so changes made meanwhile by hand or by another running copy are kept.

#include "iniDocument.h"

#include <QString>

#include <functional>

namespace tav {

class SettingsStore final {
public:
    // Opens the store kept in this file, creating the file (and its folder) when missing.
    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return filePath_; }

    // The stored text, when there is one.
    std::optional<QString> read(const QString &section, const QString &name) const;
    QString readText(const QString &section, const QString &name, const QString &fallback = {}) const;
    // A decimal number; anything else reads as the fallback.
    int readInt(const QString &section, const QString &name, int fallback) const;
    // Stored as "1" or "0"; any number other than 0 reads as on.
    bool readFlag(const QString &section, const QString &name, bool fallback) const;

    bool writeText(const QString &section, const QString &name, const QString &value);
    bool writeInt(const QString &section, const QString &name, int value);
    bool writeFlag(const QString &section, const QString &name, bool value);

    // Removes the section with all its values.
    bool eraseSection(const QString &section);
    // Erases the section, then writes these values into it: one save for both.
    bool replaceSection(const QString &section, const NamedValues &values);

private:
    bool reload();
    bool change(const std::function<void(IniDocument &)> &edit);
    bool save() const;

    QString filePath_;
    IniDocument document_;
};

// Where the store files live: the user's configuration folder (XDG_CONFIG_HOME, else ~/.config).
QString userConfigFolder();

// The program's store for an executable: <folder>/Veltov/<executable name without extension>.ini.
QString programStorePath(const QString &configFolder, const QString &executablePath);

// The main window's own store for the layouts of its grids: <folder>/ТАВ.ini.
QString mainWindowStorePath(const QString &configFolder);

} // namespace tav
