// Moving and scaling a whole print format: MOVER_FORMATO on rows inside and outside the
// range, and the tool TFmoverforma that runs it.

#include "editor_fixture.h"
#include "printing/moverforma.h"
#include "sesion.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "support/opening.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

using namespace shelltest;

namespace {

// Tests the moving and scaling of a print format at two levels: first by calling mover_formato
// directly, then through the TFmoverforma window that runs it. SetUp writes the same four rows
// under two prefixes, and the actions are aimed at 0001 only. estado() flattens the rows of a
// prefix into one line of text, so one comparison covers every coordinate and also shows a row
// that moved when it should not have.
struct MoveFormatTest : WindowTest {
    // Bound while the fixture is constructed, so s.dm must exist before SetUp runs. It is the
    // connection of the data module, the same one that holds the tool's stored procedure.
    fb::Database& db = s.dm->Velmora;

    // Item A (y 100) and element E1 (y 200) lie inside 0..1000; item B (y 1500) and
    // element E2 (y 1800) outside. Prefix 0002 holds the same rows and is never touched.
    void SetUp() override {
        WindowTest::SetUp();
        for (const char* p : {"0001", "0002"}) {
            const QString pref = QString::fromLatin1(p);
            editor::formato(db, 22, pref, 0, 0);
            db.exec("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, dafo_posy) "
                    "values (22, ?, 1, 'A', 300, 100)", {pref});
            db.exec("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, dafo_posy) "
                    "values (22, ?, 2, 'B', 40, 1500)", {pref});
            // The odd extents 101 and -31 are chosen for the halving cases: they become 50 and
            // -16, which tells rounding down from cutting toward zero (-15).
            db.exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, foli_posy, "
                    "foli_x, foli_y) values (22, ?, 1, 'L', 10, 200, 101, -31)", {pref});
            db.exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, foli_posy, "
                    "foli_x, foli_y) values (22, ?, 2, 'C', 60, 1800, 50, 50)", {pref});
        }
    }

    // "A x,y B x,y | E1 x,y,X,Y E2 x,y,X,Y"
    QString estado(const QString& prefijo = QStringLiteral("0001")) {
        QStringList partes;
        // Ordered by item so that the text depends on the stored values alone and not on the order
        // in which rows are fetched.
        fb::Statement d(db, "select dafo_dato, dafo_posx, dafo_posy from formato_datos where tido_cod = 22 "
                            "and pref_pre = ? order by dafo_item");
        d.bind(0, prefijo);
        d.execute();
        while (d.next())
            partes << QStringLiteral("%1 %2,%3").arg(d.value(0).toString(), d.value(1).toString(), d.value(2).toString());
        partes << "|";
        fb::Statement l(db, "select foli_item, foli_posx, foli_posy, foli_x, foli_y from formato_lineas "
                            "where tido_cod = 22 and pref_pre = ? order by foli_item");
        l.bind(0, prefijo);
        l.execute();
        while (l.next())
            partes << QStringLiteral("E%1 %2,%3,%4,%5")
                          .arg(l.value(0).toString(), l.value(1).toString(), l.value(2).toString(),
                               l.value(3).toString(), l.value(4).toString());
        return partes.join(' ');
    }

    void mueva(int posiciones, int desde, int hasta, const char* accion) {
        db.exec("execute procedure mover_formato(22, '0001', ?, ?, ?, ?)",
                {posiciones, desde, hasta, QString::fromLatin1(accion)});
    }
};

TEST_F(MoveFormatTest, EachActionChangesTheRowsInsideTheRangeOnly) {
    const QString inicial = "A 300,100 B 40,1500 | E1 10,200,101,-31 E2 60,1800,50,50";
    // Stops the test if the start differs, because each expected text below is worked out from
    // these exact numbers.
    ASSERT_EQ(estado(), inicial);
    // Moves change positions only: E1 keeps its 101,-31. Scalings also change the extents and
    // ignore the number of positions, hence the 999. With C, for example, A goes from y 100 to 200
    // and E1 from 200,-31 to 400,-62.
    const struct {
        const char* accion;
        int posiciones;
        const char* esperado;
    } casos[] = {
        {"R", 50, "A 350,100 B 40,1500 | E1 60,200,101,-31 E2 60,1800,50,50"},
        {"L", 50, "A 250,100 B 40,1500 | E1 0,200,101,-31 E2 60,1800,50,50"},       // never below 0
        {"D", 50, "A 300,150 B 40,1500 | E1 10,250,101,-31 E2 60,1800,50,50"},
        {"U", 150, "A 300,0 B 40,1500 | E1 10,50,101,-31 E2 60,1800,50,50"},
        {"M", 999, "A 300,50 B 40,1500 | E1 10,100,101,-16 E2 60,1800,50,50"},      // halves round down
        {"Y", 999, "A 150,100 B 40,1500 | E1 5,200,50,-31 E2 60,1800,50,50"},
        {"C", 999, "A 300,200 B 40,1500 | E1 10,400,101,-62 E2 60,1800,50,50"},
        {"X", 999, "A 600,100 B 40,1500 | E1 20,200,202,-31 E2 60,1800,50,50"},
        {"Q", 50, "A 300,100 B 40,1500 | E1 10,200,101,-31 E2 60,1800,50,50"},     // no such action
    };
    for (const auto& c : casos) {
        mueva(c.posiciones, 0, 1000, c.accion);
        EXPECT_EQ(estado(), c.esperado) << c.accion;
        EXPECT_EQ(estado("0002"), inicial) << c.accion;
        // Back to the start for the next case.
        db.exec("update formato_datos set dafo_posx = iif(dafo_item = 1, 300, 40), "
                "dafo_posy = iif(dafo_item = 1, 100, 1500) where tido_cod = 22 and pref_pre = '0001'");
        // The extents need restoring as well as the positions, since the four scalings change
        // foli_x or foli_y.
        db.exec("update formato_lineas set foli_posx = iif(foli_item = 1, 10, 60), foli_posy = iif(foli_item = 1, 200, "
                "1800), foli_x = iif(foli_item = 1, 101, 50), foli_y = iif(foli_item = 1, -31, 50) "
                "where tido_cod = 22 and pref_pre = '0001'");
    }
    // The range's ends are inside it; empty bounds are the whole page.
    mueva(10, 100, 200, "R");
    // A at y 100 and E1 at y 200 lie exactly on the bounds and both go 10 to the right; B and E2
    // keep their x.
    EXPECT_EQ(estado(), "A 310,100 B 40,1500 | E1 20,200,101,-31 E2 60,1800,50,50");
    // Runs on the result of the previous move, so x stays at 310 and 20 while all four rows go
    // down by 5, including those at 1500 and 1800.
    db.exec("execute procedure mover_formato(22, '0001', 5, null, null, 'D')");
    EXPECT_EQ(estado(), "A 310,105 B 40,1505 | E1 20,205,101,-31 E2 60,1805,50,50");
}

TEST_F(MoveFormatTest, ToolRunsTheProcedureOnceWithTheDefaultsOfEmptyFields) {
    const QString inicial = estado();
    // The window learns which format to change from these two fields, so they are set before it
    // opens.
    s.dm->formato_tipo = "22";
    s.dm->formato_prefijo = "0001";
    auto w = abra<TFmoverforma>(s);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Mover Formato");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(443, 261)));   // on an 800 x 600 main window
    EXPECT_EQ(w->subWindow()->pos(), QPoint(0, 0));
    // The numbers match the room beyond 800 x 600: 1000 - 800 = 200 and 700 - 600 = 100. A smaller
    // area would give negative offsets, and there the result is 0,0.
    EXPECT_EQ(w->placement()(QSize(1000, 700), 0), QRect(200, 100, 443, 261));
    EXPECT_EQ(w->placement()(QSize(640, 480), 3), QRect(0, 0, 443, 261));   // never off the client area
    EXPECT_TRUE(w->Opciones[0]->isChecked());
    EXPECT_EQ(w->Opciones[3]->text(), "Mover hacia abajo");

    w->Opciones[3]->setChecked(true);
    tecla(w->Pos, Qt::Key_F2, Qt::AltModifier);   // held keys do nothing
    ASSERT_FALSE(w.isNull());
    tecla(w->Pos, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The procedure object belongs to the data module, so its parameters can still be read after
    // the window is gone.
    ds::StoredProc& sp = *s.dm->Smueveformato;
    EXPECT_EQ(sp.param("TIPO").toInt(), 22);
    EXPECT_EQ(sp.param("PREFI").toString(), "0001");
    EXPECT_EQ(sp.param("POSICIONES").toInt(), 0);
    EXPECT_EQ(sp.param("DESDE").toInt(), 0);
    EXPECT_EQ(sp.param("HASTA").toInt(), 2000);
    EXPECT_EQ(sp.param("ACCION").toString(), "D");
    // The procedure did run, but with 0 positions, so the rows stay as they were.
    EXPECT_EQ(estado(), inicial);

    w = abra<TFmoverforma>(s);
    w->Pos->setText("50");
    w->BGrabar->click();
    // No option was chosen this time, so the preselected first one applies and moves right. The
    // empty upper bound becomes 2000, which takes in the rows at 1500 and 1800 too: B goes from 40
    // to 90 and E2 from 60 to 110.
    EXPECT_EQ(estado(), "A 350,100 B 90,1500 | E1 60,200,101,-31 E2 110,1800,50,50");
    EXPECT_EQ(estado("0002"), inicial);
}

TEST_F(MoveFormatTest, ScalingsEmptyAndDisableTheFieldsAndBadNumbersRunNothing) {
    s.dm->formato_tipo = "22";
    s.dm->formato_prefijo = "0001";
    const QString inicial = estado();
    auto w = abra<TFmoverforma>(s);
    w->Pos->setText("30");
    w->Desde->setText("100");
    w->Hasta->setText("900");
    w->Opciones[5]->setChecked(true);   // "Reducir horizontalmente a la mitad"
    // Only the distance is cleared. The range keeps its text although its fields are disabled, and
    // the run further down depends on that.
    EXPECT_EQ(w->Pos->text(), "");
    EXPECT_EQ(w->Desde->text(), "100");
    EXPECT_EQ(w->Hasta->text(), "900");
    for (QLineEdit* e : {w->Pos, w->Desde, w->Hasta}) EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    w->Opciones[1]->setChecked(true);
    for (QLineEdit* e : {w->Pos, w->Desde, w->Hasta}) EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();

    // One value for each way to fail: a letter, a minus sign, a fraction and a number too large
    // for a 32-bit integer.
    for (const char* malo : {"1a", "-5", "2.5", "99999999999"}) {
        w->Hasta->setText(QString::fromLatin1(malo));
        tecla(w->Pos, Qt::Key_F2);
        // The window has to survive each refusal, because the next value is typed into the same
        // one.
        ASSERT_FALSE(w.isNull()) << malo;
        EXPECT_EQ(guion.last(), QStringLiteral("Se presento el siguiente error: '%1' no es un valor entero válido")
                                    .arg(QString::fromLatin1(malo)));
        EXPECT_EQ(estado(), inicial) << malo;
    }
    // The scaling uses the range it keeps.
    w->Hasta->setText("900");
    w->Opciones[5]->setChecked(true);
    w->BGrabar->click();
    // The range 100 to 900 still holds A and E1, whose x values are halved: 300 to 150, 10 to 5
    // and 101 to 50.
    EXPECT_EQ(estado(), "A 150,100 B 40,1500 | E1 5,200,50,-31 E2 60,1800,50,50");

    // Esc closes without running.
    w = abra<TFmoverforma>(s);
    // With a distance typed in, a run would shift the rows, so the unchanged state below shows
    // that Esc ran nothing.
    w->Pos->setText("10");
    tecla(w->Pos, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(estado(), "A 150,100 B 40,1500 | E1 5,200,50,-31 E2 60,1800,50,50");
}

} // namespace
