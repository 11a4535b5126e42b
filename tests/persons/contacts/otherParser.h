#pragma once
// vCards read back by other programs' parsers: python3-vobject through
// readCards.py, and the strict reader ez-vcard through StrictCardReader.java,
// which also validates each card against its version. What they understood,
// as JSON, one object per card.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace tav::test {

inline QJsonArray readWithOtherParser(const QStringList& files) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(TAV_READ_CARDS_SCRIPT)} + files);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "the other parser refused the cards: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

inline QJsonArray readWithStrictReader(const QStringList& files) {
    QProcess java;
    java.start(QStringLiteral("java"), QStringList{QStringLiteral("-cp"), QStringLiteral(TAV_STRICT_READER_CLASSPATH),
                                                   QStringLiteral(TAV_STRICT_READER)} + files);
    if (!java.waitForFinished(60000) || java.exitCode() != 0) {
        ADD_FAILURE() << "the strict reader refused the cards: " << java.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(java.readAllStandardOutput()).array();
}

// The .vcf files of a folder, by name.
inline QStringList cardFiles(const QString& folder) {
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name))
        files.append(QDir(folder).filePath(name));
    return files;
}

inline QJsonArray readFolderWithOtherParser(const QString& folder) {
    const QStringList files = cardFiles(folder);
    return files.isEmpty() ? QJsonArray() : readWithOtherParser(files);
}

// The value of a card's first property of this name (lower case, as the parser names them).
inline QJsonValue valueOf(const QJsonObject& card, const char* name) {
    return card.value(QString::fromLatin1(name)).toArray().at(0).toObject().value(QStringLiteral("value"));
}

// The telephone of a kind ("cell", "x-car"), or an undefined value.
inline QJsonValue telephone(const QJsonObject& card, const char* type) {
    for (const QJsonValue tel : card.value(QStringLiteral("tel")).toArray()) {
        const QJsonArray types = tel.toObject().value(QStringLiteral("params")).toObject().value(QStringLiteral("TYPE")).toArray();
        if (types.contains(QString::fromLatin1(type))) return tel.toObject().value(QStringLiteral("value"));
    }
    return QJsonValue(QJsonValue::Undefined);
}

// The card whose uid is this one.
inline QJsonObject cardWithUid(const QJsonArray& cards, const QString& uid) {
    for (const QJsonValue card : cards)
        if (valueOf(card.toObject(), "uid").toString() == uid) return card.toObject();
    return {};
}

} // namespace tav::test
