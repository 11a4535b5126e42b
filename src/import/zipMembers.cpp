/*
 * Reads named members of a ZIP archive held in memory through libzip. The constructor keeps its
 * own copy of the bytes next to the zip handle, because the buffer source reads from that memory
 * for as long as the archive is open. read looks a member up by name, refuses members with no
 * known size or a very large one, then reads the member in one call and checks the byte count.
 */
#include "zipMembers.h"

#include "sheet.h"

#include <zip.h>

namespace tav::import {

namespace {

// A member larger than this is not a sheet anybody typed.
constexpr zip_uint64_t largestMember = 512ull * 1024 * 1024;

} // namespace

struct ZipMembers::Archive {
    QByteArray bytes;   // the source reads from here for the archive's whole life
    zip_t* zip = nullptr;
};

ZipMembers::ZipMembers(const QByteArray& bytes) : archive(std::make_unique<Archive>()) {
    archive->bytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(archive->bytes.constData(), zip_uint64_t(archive->bytes.size()), 0, &error);
    if (source) archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive->zip) {
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        // If the open failed, the source still belongs to this code, so it is freed here.
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        throw ImportError(QStringLiteral("Файл не читается как архив XLSX или ODS: %1.").arg(why));
    }
    zip_error_fini(&error);
}

ZipMembers::~ZipMembers() {
    // Closes without writing, since the archive is read-only. Freeing the handle also frees its
    // source.
    if (archive->zip) zip_discard(archive->zip);
}

std::optional<QByteArray> ZipMembers::read(const QString& name) const {
    const QByteArray path = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A failed lookup is taken as the member being absent.
    if (zip_stat(archive->zip, path.constData(), 0, &stat) != 0) return std::nullopt;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > largestMember)
        throw ImportError(QStringLiteral("Часть «%1» архива слишком велика.").arg(name));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(archive->zip, stat.index, 0);
    if (!file) throw ImportError(QStringLiteral("Часть «%1» архива не читается.").arg(name));
    // A short read, for example from a truncated or corrupt member, becomes an error below.
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size)) throw ImportError(QStringLiteral("Часть «%1» архива повреждена.").arg(name));
    return bytes;
}

bool looksLikeZip(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

} // namespace tav::import
