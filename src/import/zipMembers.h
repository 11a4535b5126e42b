#pragma once
// The members of a ZIP archive held in memory, read whole by name.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tav::import {

class ZipMembers final {
public:
    explicit ZipMembers(const QByteArray& bytes);   // throws ImportError
    ~ZipMembers();
    ZipMembers(const ZipMembers&) = delete;
    ZipMembers& operator=(const ZipMembers&) = delete;

    // The member's bytes; nothing when the archive has no such member.
    std::optional<QByteArray> read(const QString& name) const;

private:
    struct Archive;
    std::unique_ptr<Archive> archive;
};

bool looksLikeZip(const QByteArray& bytes);

} // namespace tav::import
