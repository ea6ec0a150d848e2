/*
 * Runs window tests against an attached company database with a scripted printer. SetUp attaches
 * the database before ajuste writes the first setting through it, and ajuste then makes the
 * session reload. Tests compare recorded runs through textos, or a PDF's text through pdftotext.
 */
#pragma once
// The print window tests' session: a company copy, printers standing in for the real ones,
// settings written through the session, and the texts of recorded pages.

#include "format_fixture.h"
#include "sesion.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include "platform/page/printers.h"

#include <QLocale>
#include <QProcess>

namespace impresiontest {

class PrintTest : public shelltest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        db = s.layout.attachCompany();
        printers.install("PRINTER ONE", "", true);
        ajuste("COMPRAS", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        WindowTest::TearDown();
    }
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db->exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                 "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                 {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // Takes a page or a whole document, as both offer texts().
    template <class P>
    static QStringList textos(const P& d) {
        QStringList r;
        for (auto* t : d.texts())
            r << t->text;
        return r;
    }
    static QString pdftotext(const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        // A missing program, a timeout of 60 seconds or a failing exit code gives an empty string,
        // the same as a PDF without text.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Null until SetUp; closed when the test object is destroyed, after TearDown.
    std::unique_ptr<fb::Database> db;
    page::PrinterScript printers;
};

} // namespace impresiontest
