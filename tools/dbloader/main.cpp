// velmora-dbloader [--replace] <database file> <sql folder>...
// Creates a database on the embedded engine and runs the *.sql files of each folder, in
// file-name order, folders in the order given (a folder split by subsystem follows its
// load-order file, see scriptPaths). The files are run in passes (sqlscript::Pass): the
// tables, domains, generators, exceptions and indexes of every file first, then every
// procedure and function as a stub with an empty body, then the views, then the rest of
// every file (routine bodies, triggers, data). A routine may therefore read what any file
// defines and call any routine, wherever its subject puts it; the engine has no forward
// declaration of a procedure, so the stub stands in for it until its body is loaded.
// Triggers and data run in file order, as written. Nothing is left behind on failure.

#include "platform/fb/firebird.h"
#include "sqlscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The databases' page size: the kernel's memory page. The kernel copies a write into the
// file's cache one memory page at a time and stops between two for a process being
// killed, so a program killed while writing a larger page could leave it half new and
// half old; a page of one memory page is written whole or not at all.
constexpr int kPagina = 4096;

void err(const QString& msg) {
    std::fputs(msg.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

int usage() {
    err(QStringLiteral("uso: velmora-dbloader [--replace] <archivo de base de datos> <carpeta sql>..."));
    return 2;
}

// The load order of a database folder. A folder holding a file "load-order" is split in
// subsystem folders: the file lists them, one a line ('#' starts a comment), in the order
// they load; every listed folder's scripts load in name order. Any other folder loads its
// *.sql in name order. db/CMakeLists.txt reads the same file.
struct ScriptPath {
    QString name;  // "<folder>/<file>", as messages show it
    QString path;
};

QStringList sortedScripts(const QDir& dir, bool* unreadable) {
    QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Readable | QDir::Hidden);
    const QStringList all = dir.entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Hidden);
    if (all.size() != files.size()) {
        for (const QString& f : all)
            if (!files.contains(f)) {
                err(QStringLiteral("No se puede leer el archivo %1").arg(dir.filePath(f)));
                *unreadable = true;
                return {};
            }
    }
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return files;
}

std::optional<std::vector<ScriptPath>> scriptPaths(const QString& folder) {
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        err(QStringLiteral("No existe la carpeta de scripts %1").arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    const QString folderName = QFileInfo(QDir::cleanPath(dir.absolutePath())).fileName();
    bool unreadable = false;
    std::vector<ScriptPath> out;
    const QString orderFile = dir.filePath(QStringLiteral("load-order"));
    if (!QFileInfo::exists(orderFile)) {
        for (const QString& f : sortedScripts(dir, &unreadable))
            out.push_back({folderName + u'/' + f, dir.filePath(f)});
        if (unreadable)
            return std::nullopt;
        return out;
    }

    QFile listing(orderFile);
    if (!listing.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err(QStringLiteral("No se puede leer el archivo %1: %2").arg(orderFile, listing.errorString()));
        return std::nullopt;
    }
    QStringList subfolders;
    for (const QString& raw : QString::fromUtf8(listing.readAll()).split(u'\n')) {
        const QString name = raw.section(u'#', 0, 0).trimmed();
        if (name.isEmpty())
            continue;
        if (subfolders.contains(name) || !QFileInfo(dir.filePath(name)).isDir()) {
            err(QStringLiteral("%1 nombra la carpeta %2, que %3").arg(orderFile, name,
                subfolders.contains(name) ? QStringLiteral("ya nombró") : QStringLiteral("no existe")));
            return std::nullopt;
        }
        subfolders << name;
    }
    // Every script of the folder is in a listed folder: nothing is silently left out.
    if (!dir.entryList({QStringLiteral("*.sql")}, QDir::Files | QDir::Hidden).isEmpty()) {
        err(QStringLiteral("La carpeta %1 tiene load-order: sus scripts van en las carpetas que nombra").arg(folder));
        return std::nullopt;
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!subfolders.contains(sub)) {
            err(QStringLiteral("La carpeta %1 no está en %2").arg(dir.filePath(sub), orderFile));
            return std::nullopt;
        }
    for (const QString& sub : subfolders) {
        const QDir d(dir.filePath(sub));
        for (const QString& f : sortedScripts(d, &unreadable)) {
            out.push_back({folderName + u'/' + sub + u'/' + f, d.filePath(f)});
        }
        if (unreadable)
            return std::nullopt;
    }
    return out;
}

struct ScriptFile {
    QString name;  // "<folder>/<file>", as messages show it
    std::vector<sqlscript::Statement> statements;
};

// Reads and splits every script before the database exists, so a missing folder or a
// broken file leaves nothing behind.
std::optional<std::vector<ScriptFile>> readScripts(const QStringList& folders) {
    std::vector<ScriptFile> out;
    for (const QString& folder : folders) {
        const auto paths = scriptPaths(folder);
        if (!paths)
            return std::nullopt;
        for (const ScriptPath& p : *paths) {
            ScriptFile sf;
            sf.name = p.name;
            QFile file(p.path);
            if (!file.open(QIODevice::ReadOnly)) {
                err(QStringLiteral("No se puede leer el archivo %1: %2").arg(file.fileName(), file.errorString()));
                return std::nullopt;
            }
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                err(QStringLiteral("No se puede leer el archivo %1: %2").arg(file.fileName(), file.errorString()));
                return std::nullopt;
            }
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder(bytes);
            if (decoder.hasError()) {
                err(QStringLiteral("El archivo %1 no es texto UTF-8 válido").arg(sf.name));
                return std::nullopt;
            }
            try {
                sf.statements = sqlscript::split(text);
            } catch (const sqlscript::ScriptError& e) {
                err(QStringLiteral("Error en %1 línea %2: %3").arg(sf.name).arg(e.line()).arg(e.message()));
                return std::nullopt;
            }
            out.push_back(std::move(sf));
        }
    }
    return out;
}

// Runs one pass of the load (sqlscript::Pass) over every file, in file order. DDL and
// other statements run alone and commit at once; runs of INSERT/UPDATE/DELETE share one
// transaction, committed before the next DDL, at COMMIT and at the end of each file. A
// routine runs in the stub pass as its stub and in the last pass whole. Returns false
// after reporting the failing statement.
enum class Step { Structure, Stubs, Views, Rest };

bool runStep(fb::Database& db, const std::vector<ScriptFile>& scripts, Step step) {
    for (const ScriptFile& sf : scripts) {
        std::unique_ptr<fb::Transaction> tr;
        const sqlscript::Statement* current = nullptr;
        try {
            for (const sqlscript::Statement& st : sf.statements) {
                current = &st;
                const sqlscript::Pass pass = sqlscript::passOf(st);
                QString text;
                switch (step) {
                case Step::Structure:
                    if (pass == sqlscript::Pass::Structure)
                        text = st.text;
                    break;
                case Step::Stubs:
                    text = sqlscript::routineStub(st.text);
                    break;
                case Step::Views:
                    if (pass == sqlscript::Pass::View)
                        text = st.text;
                    break;
                case Step::Rest:
                    if (pass != sqlscript::Pass::Rest)
                        break;
                    if (st.kind == sqlscript::Kind::Commit) {
                        if (tr)
                            tr->commit();
                        tr.reset();
                    } else if (st.kind == sqlscript::Kind::Rollback) {
                        if (tr)
                            tr->rollback();
                        tr.reset();
                    } else {
                        text = sqlscript::asCreateOrAlter(st.text);
                    }
                    break;
                }
                if (text.isEmpty())
                    continue;
                if (sqlscript::isDml(text)) {
                    if (!tr)
                        tr = std::make_unique<fb::Transaction>(db);
                    fb::Statement::raw(db, text)->execute(*tr);
                } else {
                    if (tr)
                        tr->commit();
                    tr.reset();
                    db.execRaw(text);
                }
            }
            current = nullptr;
            if (tr)
                tr->commit();
        } catch (const fb::Error& e) {
            if (current)
                err(QStringLiteral("Error en %1 línea %2: %3").arg(sf.name).arg(current->line).arg(e.text()));
            else
                err(QStringLiteral("Error al confirmar los cambios de %1: %2").arg(sf.name, e.text()));
            return false;
        }
    }
    return true;
}

bool load(fb::Database& db, const std::vector<ScriptFile>& scripts) {
    for (Step step : {Step::Structure, Step::Stubs, Step::Views, Step::Rest})
        if (!runStep(db, scripts, step))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool replace = false;
    if (!args.isEmpty() && args.first() == QLatin1String("--replace")) {
        replace = true;
        args.removeFirst();
    }
    if (args.size() < 2 || args.first().startsWith(QLatin1String("--")))
        return usage();
    const QString target = QFileInfo(args.takeFirst()).absoluteFilePath();
    const QStringList folders = args;

    if (!replace && QFileInfo::exists(target)) {
        err(QStringLiteral("La base de datos %1 ya existe (use --replace para reemplazarla)").arg(target));
        return 1;
    }
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        err(QStringLiteral("No existe la carpeta de la base de datos %1").arg(QFileInfo(target).absolutePath()));
        return 1;
    }

    const auto scripts = readScripts(folders);
    if (!scripts)
        return 1;

    // Built aside and renamed into place, so an existing database is replaced only by a
    // complete one.
    const QString building = target + QStringLiteral(".tmp");
    if (QFileInfo::exists(building) && !QFile::remove(building)) {
        err(QStringLiteral("No se puede borrar el archivo temporal %1").arg(building));
        return 1;
    }

    bool ok = false;
    {
        fb::Database db;
        try {
            db.create(fb::ConnectParams{building, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}}, kPagina);
        } catch (const fb::Error& e) {
            err(QStringLiteral("No se pudo crear la base de datos %1: %2").arg(building, e.text()));
            QFile::remove(building);
            return 1;
        }
        ok = load(db, *scripts);
        try {
            db.detach();
        } catch (const fb::Error& e) {
            err(QStringLiteral("Error al cerrar la base de datos %1: %2").arg(building, e.text()));
            ok = false;
        }
    }
    if (!ok) {
        QFile::remove(building);
        return 1;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        err(QStringLiteral("No se puede reemplazar la base de datos %1").arg(target));
        QFile::remove(building);
        return 1;
    }
    if (!QFile::rename(building, target)) {
        err(QStringLiteral("No se puede renombrar %1 como %2").arg(building, target));
        QFile::remove(building);
        return 1;
    }
    return 0;
}
