#pragma once
// Files written from a recording. Every file is written under a temporary name beside
// its path and renamed when complete: a failed write leaves no file and an existing file
// is replaced only by a complete one.

#include "platform/page/pages.h"

#include <QList>
#include <optional>

namespace page {

enum class FileFormat {
    Ndr,    // "Rave Snapshot File (NDR)": the recording itself (readNdr reopens it)
    Prn,    // "Native Printer Output (PRN)": printer-ready PDF
    Pdf,    // "Adobe Acrobat (PDF)"
    Html,   // "Web Page (HTML)": positioned text
    Rtf,    // "Rich Text Format (RTF)": text lines in reading order
    Txt     // "Plain Text (TXT)": 10 characters and 6 lines to the inch
};

QString formatCaption(FileFormat f);
// The format's file patterns, first the one whose extension a name gets ("*.pdf";
// "*.html;*.htm").
QString formatPatterns(FileFormat f);
// ".pdf" from the first pattern.
QString formatExtension(FileFormat f);
// A file name proposed from a title: "/", "\" and ":", which would name folders or a
// drive, become "-".
QString proposedFileName(const QString& title);

// Writes doc as f; false with "No se pudo crear el archivo " + path in *error.
bool writeFile(const Document& doc, FileFormat f, const QString& path, QString* error = nullptr);
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
// The same from pages drawn on demand: PDF streams them in order, keeping none; the other
// formats record them all first.
bool writeFile(Pages& pages, FileFormat f, const QString& path, QString* error = nullptr);
bool writePdf(Pages& pages, const QString& path, QString* error = nullptr);

// The texts of the formats that are text (tests and writers).
QByteArray toText(const Document& doc);
QByteArray toHtml(const Document& doc);
QByteArray toRtf(const Document& doc);
QByteArray toNdr(const Document& doc);

// Reads a file written as Ndr; nullopt with a Spanish message when the file is missing,
// not one of ours or damaged.
std::optional<Document> readNdr(const QString& path, QString* error = nullptr);
std::optional<Document> fromNdr(const QByteArray& bytes);

} // namespace page
