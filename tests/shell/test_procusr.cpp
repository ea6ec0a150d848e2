// User procedures window: the procedures offered by module, the parameter checks, the
// arguments passed (bound, only the captioned ones), sum footers on numeric columns,
// the filter row, export.

#include "sesion.h"

#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/procusr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

namespace {

// The tests drive one open procedures window through its widgets: they pick a procedure by
// caption, fill the parameter boxes, run it with genere or F5, then read the result dataset, the
// grid and the files written. The fixture shares a session, a script that answers and records
// dialogs, and the window, which SetUp opens in the session's workspace. Answers are queued in the
// script before the call that raises the dialog. Tests that change the table of procedures do so
// first and then build a second window, so that it reads the changed rows.
struct ProcusrTest : ::testing::Test {
    Sesion s;
    Guion guion;
    // Created in SetUp and handed to the workspace; the fixture does not delete it.
    Tfprocusr* w = nullptr;
    void SetUp() override {
        w = new Tfprocusr;
        s.principal->workspace()->open(w);
    }
    // Picks by visible text, so a test does not depend on the order of the list. The assertion
    // inside leaves only this helper: with a missing name the failure is recorded and the test
    // goes on with the procedure chosen before.
    void elija(const QString& nombre) {
        const int i = w->CBProcedimiento->findText(nombre);
        ASSERT_GE(i, 0) << nombre.toStdString();
        w->CBProcedimiento->setCurrentIndex(i);
    }
};

TEST_F(ProcusrTest, OffersTheModuleProceduresWithTheMonthAndCaptions) {
    QStringList nombres;
    for (int i = 0; i < w->CBProcedimiento->count(); ++i)
        nombres << w->CBProcedimiento->itemText(i);
    // The whole list is compared, so an extra procedure, a missing one or another order fails.
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("Auditoría por usuario"), QStringLiteral("Nombre inválido"),
                                    QStringLiteral("Prueba de parámetros")}));
    EXPECT_EQ(w->CBProcedimiento->currentIndex(), 0);
    // The expected range runs from day 1 to the last day of the current month; daysInMonth gives
    // that last day, for example 29 for February 2016.
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(w->Desde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(w->Hasta->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    EXPECT_EQ(w->Etiquetas[0]->text(), QStringLiteral("Usuario (* = todos)"));
    // An empty caption marks a box that the chosen procedure does not use.
    EXPECT_EQ(w->Etiquetas[1]->text(), QString());

    elija(QStringLiteral("Prueba de parámetros"));
    EXPECT_EQ(w->Etiquetas[0]->text(), QStringLiteral("Primero"));
    // The gap stays in its place: the third caption is not moved up to the second label. The
    // argument test relies on this, since the box under the empty caption is not passed.
    EXPECT_EQ(w->Etiquetas[1]->text(), QString());
    EXPECT_EQ(w->Etiquetas[2]->text(), QStringLiteral("Tercero"));

    // The maintenance module sees every procedure.
    s.dm->modulo = QStringLiteral("MANTENIMIENTO");
    // A second window is built after the module changes, and its list has four entries where the
    // first window had three.
    Tfprocusr todos;
    EXPECT_EQ(todos.CBProcedimiento->count(), 4);
    EXPECT_GE(todos.CBProcedimiento->findText(QStringLiteral("Ventas del mes")), 0);
    // The script records each dialog shown, so an empty record means that choosing procedures
    // raised no message.
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(ProcusrTest, EmptyFirstParameterOrBadNameRunsNothing) {
    // Every procedure needs the first field, even one without parameters of its own.
    s.dm->Velmora.exec(QStringLiteral("update procedimientos_usuario set prus_param1 = null where prus_cod = 1"));
    Tfprocusr sinParametros;
    // Only the second box is filled, which shows that the check looks at the first box and does
    // not accept text in just any of them.
    sinParametros.Parametros[1]->setText(QStringLiteral("algo"));
    EXPECT_FALSE(sinParametros.genere());
    EXPECT_EQ(guion.last(), QStringLiteral("Debe indicar un parámetro al procedimiento."));
    EXPECT_FALSE(sinParametros.CResultado->isActive());

    // A registered name that is not a plain identifier is refused before the database.
    elija(QStringLiteral("Nombre inválido"));
    w->Parametros[0]->setText(QStringLiteral("x"));
    // The first box holds text, so the required-field check passes and the refusal can only come
    // from the check on the name.
    EXPECT_FALSE(w->genere());
    EXPECT_TRUE(guion.last().startsWith(QStringLiteral("El nombre del procedimiento")));
    EXPECT_FALSE(w->CResultado->isActive());

    // A valid name starts with a letter of either case and may go on with digits, underscores or a
    // dollar sign, as in "sp$2". Spaces, semicolons, quotes, a leading digit as in "1ABC" and the
    // empty name are refused.
    struct Caso { const char* nombre; bool valido; };
    const Caso casos[] = {{"CONSULTA_AUDITORIA", true}, {"sp$2", true},         {" X", false},
                          {"A B", false},             {"A;DROP", false},      {"\"A\"", false},
                          {"1ABC", false},            {"", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(procusr::identificador_valido(QString::fromLatin1(c.nombre)), c.valido) << c.nombre;
}

TEST_F(ProcusrTest, PassesTheCaptionedParametersBoundAndSumsNumericColumns) {
    elija(QStringLiteral("Prueba de parámetros"));
    w->Desde->setDate(QDate(2016, 1, 1));
    w->Hasta->setDate(QDate(2016, 1, 31));
    w->Parametros[0]->setText(QStringLiteral("uno' || 'x"));   // a quote cannot leave its string
    // This box has no caption for the chosen procedure, so "dos" must be absent from the joined
    // text checked below.
    w->Parametros[1]->setText(QStringLiteral("dos"));
    w->Parametros[2]->setText(QStringLiteral("tres');--"));
    // Runs the procedure by key from inside a parameter box; the other tests call genere directly.
    QTest::keyClick(w->Parametros[0], Qt::Key_F5);
    ASSERT_TRUE(w->CResultado->isActive());
    ASSERT_EQ(w->CResultado->recordCount(), 2);
    w->CResultado->first();
    // TEXTO joins what the procedure received with bars: both dates as yyyy/MM/dd, then the first
    // and third values. The quotes and the comment marks come back unchanged, which they would not
    // if the text had been pasted into the statement.
    EXPECT_EQ(w->CResultado->field("TEXTO").asString(), QStringLiteral("2016/01/01|2016/01/31|uno' || 'x|tres');--"));
    EXPECT_TRUE(w->PanelEspera->isHidden());

    kit::Grid& g = *w->DBGridEh1;
    ASSERT_EQ(g.columnCount(), 4);
    // For each column: whether it has a sum footer and the footer text expected. A column without
    // a sum must have an empty footer.
    struct Esperado { const char* campo; bool suma; const char* pie; };
    // VALOR adds the two rows, 10.50 and 1,234.25, to 1,244.75. The totals carry the thousands
    // comma and two decimals of the numeric format.
    const Esperado esperados[] = {{"TEXTO", false, ""}, {"CANTIDAD", true, "5.00"},
                                  {"VALOR", true, "1,244.75"}, {"FECHA", false, ""}};
    for (const Esperado& e : esperados) {
        kit::GridColumn* c = g.columnByField(QString::fromLatin1(e.campo));
        ASSERT_NE(c, nullptr) << e.campo;
        // Comparing two booleans checks both directions at once: numeric columns must sum, and
        // text and date columns must not.
        EXPECT_EQ(c->footerKind() == kit::FooterKind::Sum, e.suma) << e.campo;
        EXPECT_EQ(g.footerText(c->index()), QString::fromLatin1(e.pie)) << e.campo;
        if (e.suma) {
            EXPECT_EQ(c->footerColor(), QColor(192, 220, 192));
            // The format is set on the field, and the cell read after this loop shows the same
            // format as the footers.
            EXPECT_EQ(c->field()->displayFormat(), QStringLiteral("#,###.00"));
        }
    }
    EXPECT_EQ(g.cellText(1, g.columnByField("VALOR")->index()), QStringLiteral("1,234.25"));

    // The filter row follows the check box and the sums follow the filter.
    w->CheckFiltros->setChecked(true);
    EXPECT_TRUE(g.filterRowVisible());
    // Only the second row contains this text. The dataset's own count drops to 1 and the footer
    // falls from 1,244.75 to that row's 1,234.25.
    g.setFilterText(g.columnByField("TEXTO")->index(), QStringLiteral("segunda"));
    g.applyFilter();
    EXPECT_EQ(w->CResultado->recordCount(), 1);
    EXPECT_EQ(g.footerText(g.columnByField("VALOR")->index()), QStringLiteral("1,234.25"));
    // Clearing the check box also lifts the filter: both rows are back without another run of the
    // procedure.
    w->CheckFiltros->setChecked(false);
    EXPECT_EQ(w->CResultado->recordCount(), 2);

    // A procedure with other columns replaces the result's fields and footers.
    elija(QStringLiteral("Auditoría por usuario"));
    // The asterisk is the value that this procedure's caption gives for all users; the box may not
    // be left empty.
    w->Parametros[0]->setText(QStringLiteral("*"));
    ASSERT_TRUE(w->genere());
    // Columns are looked up again by field name after the run, because the new result has other
    // fields. A name it lacks gives null.
    EXPECT_EQ(g.columnByField("VALOR"), nullptr);
    ASSERT_NE(g.columnByField("ID_DOC"), nullptr);
    EXPECT_EQ(g.columnByField("ID_DOC")->footerKind(), kit::FooterKind::Sum);
    EXPECT_EQ(g.columnByField("CODIGO")->footerKind(), kit::FooterKind::None);
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(ProcusrTest, DatabaseFailureLeavesTheGridEmptyAndExportWritesEveryRow) {
    // Registered with parameters the procedure does not take: the database refuses.
    s.dm->Velmora.exec(QStringLiteral("update procedimientos_usuario set prus_param2 = 'Sobra' where prus_cod = 2"));
    Tfprocusr mal;
    mal.CBProcedimiento->setCurrentIndex(mal.CBProcedimiento->findText(QStringLiteral("Prueba de parámetros")));
    mal.Parametros[0]->setText(QStringLiteral("a"));
    EXPECT_FALSE(mal.genere());
    EXPECT_FALSE(mal.CResultado->isActive());
    EXPECT_EQ(guion.shown().size(), 1);
    // The wait panel must be hidden on the failure path too, not only after a successful run.
    EXPECT_TRUE(mal.PanelEspera->isHidden());

    // This window was built before the update and still passes two values, so the same procedure
    // runs here although its stored row now has the extra caption.
    elija(QStringLiteral("Prueba de parámetros"));
    w->Parametros[0]->setText(QStringLiteral("a"));
    ASSERT_TRUE(w->genere());
    // The name proposed for an export is the caption of the procedure that was run.
    EXPECT_EQ(w->DBGridEh1->exportFileName(), QStringLiteral("Prueba de parámetros"));
    QTemporaryDir dir;
    // The answer is queued before the click because the save dialog opens inside it. The
    // upper-case extension must be kept as typed.
    guion.file(dir.filePath("resultado.CSV"));
    w->BotonGrabar->click();
    QFile f(dir.filePath("resultado.CSV"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("segunda")));
    // These bars belong to the joined text of the first row, which holds the dates, then "a", then
    // an empty third value. With "segunda" from the second row, both rows are shown to be in the
    // file.
    EXPECT_TRUE(texto.contains(QStringLiteral("|a|")));
    // No answer left over proves that the save dialog was really asked for.
    EXPECT_EQ(guion.unused(), 0);
}

// A parameter the procedure cannot take is told, not shown as an empty result; only text
// without a number for a numeric parameter finds nothing.
TEST_F(ProcusrTest, ParametersTheProcedureCannotTakeAreReported) {
    {
        // The procedure is created on a separate connection that ends with this block, before the
        // window runs it. The grant lets the session's user execute it.
        auto db = s.layout.attachCompany();
        // The two dates come first, as in the other procedures run here, and are ignored. N is a
        // true INTEGER, so the text of the box has to be converted to a number.
        db->execRaw(QStringLiteral(
            "CREATE PROCEDURE PRUEBA_NUMERO (DESDE VARCHAR(10), HASTA VARCHAR(10), N INTEGER) RETURNS (DOBLE INTEGER) "
            "AS BEGIN DOBLE = N * 2; SUSPEND; END"));
        db->execRaw(QStringLiteral("GRANT EXECUTE ON PROCEDURE PRUEBA_NUMERO TO PUBLIC"));
    }
    // The row has to exist before the window below is built, so that its list offers the new
    // procedure.
    s.dm->Velmora.exec(QStringLiteral("insert into procedimientos_usuario (prus_cod, prus_nombre, prus_sp, prus_param1, "
                                      "prus_modulo) values (9, 'Por número', 'PRUEBA_NUMERO', 'Número', 'COMPRAS')"));
    Tfprocusr v;
    // Selects a procedure, fills only the first box and returns what genere reports. One window
    // serves all the cases, so each run also has to replace the result or failure of the one
    // before.
    auto corra = [&](const QString& procedimiento, const QString& texto) {
        v.CBProcedimiento->setCurrentIndex(v.CBProcedimiento->findText(procedimiento));
        v.Parametros[0]->setText(texto);
        return v.genere();
    };
    const QString texto = QStringLiteral("Prueba de parámetros");
    const QString numero = QStringLiteral("Por número");
    // Text that is a number is converted: "21" gives 42. This shows that the procedure works
    // before the failing values are tried.
    ASSERT_TRUE(corra(numero, QStringLiteral("21")));
    EXPECT_EQ(v.CResultado->field("DOBLE").asInt(), 42);

    struct Caso { QString procedimiento; QString valor; QString dice; };
    // Three different refusals: text longer than the parameter holds, a character it cannot store,
    // which the message quotes, and twenty nines, far beyond the 2,147,483,647 that an INTEGER can
    // hold.
    const Caso errores[] = {{texto, QString(200, u'x'), QStringLiteral("demasiado largo")},
                            {texto, QStringLiteral("5 €"), QStringLiteral("«€»")},
                            {numero, QStringLiteral("99999999999999999999"), QStringLiteral("en un número")}};
    for (const Caso& c : errores) {
        SCOPED_TRACE(c.valor.toStdString());
        // Dialogs pile up in the script, so the count is taken before each run and must grow by
        // exactly one.
        const qsizetype antes = guion.shown().size();
        EXPECT_FALSE(corra(c.procedimiento, c.valor));
        ASSERT_EQ(guion.shown().size(), antes + 1);
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
        EXPECT_TRUE(guion.last().startsWith(QStringLiteral("Se presento el siguiente error: ")));
        EXPECT_TRUE(guion.last().contains(c.dice)) << guion.last().toStdString();
        EXPECT_FALSE(v.CResultado->isActive());
    }
    // Text without digits counts as a search that matches nothing: the run succeeds, the result is
    // open with zero rows and no dialog appears. A single space is not empty, so it passes the
    // check on the first field.
    for (const QString& sin_numero : {QStringLiteral("veinte"), QStringLiteral(" ")}) {
        const qsizetype antes = guion.shown().size();
        EXPECT_TRUE(corra(numero, sin_numero));
        EXPECT_EQ(guion.shown().size(), antes);
        EXPECT_TRUE(v.CResultado->isActive());
        EXPECT_EQ(v.CResultado->recordCount(), 0);
    }
}

TEST_F(ProcusrTest, ExportWritesTheChosenTypeAndAddsItsExtension) {
    elija(QStringLiteral("Prueba de parámetros"));
    w->Parametros[0]->setText(QStringLiteral("a"));
    ASSERT_TRUE(w->genere());
    QTemporaryDir dir;
    const QString texto = QStringLiteral("Archivo texto (*.txt)");
    const QString csv = QStringLiteral("Valores separados por comas (*.csv)");
    const QString libro = QStringLiteral("Libro de Microsoft Excel (*.xlsx)");
    // Typed name, chosen type, file written and how its first bytes start.
    struct Caso { const char* nombre; QString tipo; const char* archivo; QByteArray inicio; };
    // The extension is added when the typed name does not already end in that of the chosen type,
    // whatever its case. "resultado" becomes "resultado.csv" and "datos.CSV" stays, but
    // "datos.csv" saved as text becomes "datos.csv.txt". An xlsx file is a zip archive, so it
    // starts with "PK".
    const Caso casos[] = {{"resultado", csv, "resultado.csv", "TEXTO,CANTIDAD"},
                          {"datos.CSV", csv, "datos.CSV", "TEXTO,CANTIDAD"},
                          {"datos.csv", texto, "datos.csv.txt", "TEXTO\tCANTIDAD"},
                          {"libro", libro, "libro.xlsx", "PK"}};
    for (const Caso& c : casos) {
        guion.file(dir.filePath(QString::fromLatin1(c.nombre)), c.tipo);
        EXPECT_TRUE(w->grabe()) << c.nombre;
        QFile f(dir.filePath(QString::fromLatin1(c.archivo)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.archivo;
        QByteArray datos = f.readAll();
        // A text file may start with the three-byte UTF-8 mark. It is cut off so that the
        // comparison starts at the first column name.
        if (datos.startsWith("\xEF\xBB\xBF"))
            datos.remove(0, 3);
        EXPECT_TRUE(datos.startsWith(c.inicio)) << c.archivo << ": " << datos.left(20).toStdString();
    }
    // One file for each case and no more: nothing was left behind under the typed name when an
    // extension was added.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);

    // The popup's entry writes only the rows selected, in the types of this window.
    w->DBGridEh1->clearMarks();
    w->CResultado->last();
    // The entry is found by its text, ampersand included, since that is how the menu stores its
    // shortcut letter.
    QAction* guardar = nullptr;
    for (QAction* a : w->DBGridEh1->popupMenu()->actions())
        if (a->text() == QStringLiteral("&Guardar selección"))
            guardar = a;
    ASSERT_NE(guardar, nullptr);
    guion.file(dir.filePath("seleccion"), csv);
    guardar->trigger();
    QFile sel(dir.filePath("seleccion.csv"));
    ASSERT_TRUE(sel.open(QIODevice::ReadOnly));
    const QString contenido = QString::fromUtf8(sel.readAll());
    EXPECT_TRUE(contenido.contains(QStringLiteral("segunda")));
    // The first row must be absent; otherwise the entry would have exported the whole result.
    EXPECT_FALSE(contenido.contains(QStringLiteral("|a|")));
    EXPECT_EQ(guion.unused(), 0);

    QStringList rechazos;
    // A second script takes over the dialogs from here on, and its handler collects the refused
    // requests in a list that can be counted.
    kit::dialogs::Script otro;
    otro.onUnscripted([&](const QString& por) { rechazos << por; });
    otro.file(dir.filePath("pagina"), kit::exportFilter(kit::ExportFormat::Html));   // not offered here
    // A type that the window does not offer cannot be chosen, so the export returns false after
    // one refusal.
    EXPECT_FALSE(w->exporte());
    EXPECT_EQ(rechazos.size(), 1);
    // The four files of the loop and the one with the selection; the refused export wrote none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

} // namespace
