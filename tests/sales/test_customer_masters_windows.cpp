// The districts and zones window and the four classification lists offscreen on the test
// company (its demo districts 01 and 02 with their zones, channels, sectors and groups),
// with a stand-in for the chart of accounts.

#include "shell/sesion.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/grid/grid.h"
#include "sales/clasificacion.h"
#include "sales/panel_dias.h"
#include "sales/zonas.h"
#include "shell/fdm.h"
#include "shell/panel_imagen.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Reads the literal's bytes as UTF-8, so accented text written in this source compares equal to
// what the windows and messages hold.
QString L(const char* s) { return QString::fromUtf8(s); }
// Compared with the whole text of a refusal, punctuation included, so one changed character in the
// program's message makes the rights test fail.
const QString kRechazo = L("Acceso no permitido. comuníquese con el administrador del sistema.");

// The chart of accounts as a modal picker: it records where it was asked to start and
// answers "130505".
struct Catalogo {
    // Raised inside the registered factory, so it counts how often the picker was created through
    // the registry, not how often it was shown or answered.
    int abierto = 0;
    // Filled by the test's modal handler, which copies fdmcnt->cuenta_inicial while the picker is
    // open; the factory does not touch it.
    QString inicial;
    Catalogo() {
        // The factory captures this object by pointer, so the registration may not outlive it. The
        // object name given to the new window is what the modal handler checks to be sure the
        // accounts picker, and not some other dialog, was opened.
        ventanas::registre("Tfcuentas", [this] {
            ++abierto;
            auto* w = new kit::Window;
            w->setObjectName("Tfcuentas");
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
    }
    // Takes the factory out again; left registered, it would keep a pointer to a destroyed object
    // for whichever test opens the picker next.
    ~Catalogo() { ventanas::retire("Tfcuentas"); }
};

// googletest builds a new fixture for each test, so the picker's counter starts at 0 every time.
// As a member, the catalogue is registered after the WindowTest base is constructed and retired
// before that base is destroyed.
struct CustomerMastersWindowsTest : WindowTest {
    Catalogo catalogo;

    fb::Database& db() { return s.dm->Velmora; }
    // Brings the first value of the query back as text, which is why counts are compared with "1"
    // rather than 1 and why several columns are joined with '/' into one checked string.
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db().scalar(sql, p).toString(); }
    // Two places hold permission: the administrator flag in the main window and the user's rows in
    // acceso_usuario. Both are cleared here, so a test can then grant a single right by inserting
    // one row.
    void sin_derechos() {
        s.principal->administrador = false;
        db().exec(L("delete from acceso_usuario where user_cod = ?"), {s.dm->usuario});
    }
};

// ---------------------------------------------------------------- districts and zones

TEST_F(CustomerMastersWindowsTest, AccountColumnTakesThePickedAccountAndOnlyThatColumn) {
    // w is a guarded pointer that turns null when the window is destroyed. The tests use that to
    // tell a window that closed from one that stayed open after a key.
    auto w = abra<Tfzonas>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Distritos/Zonas");
    ASSERT_TRUE(w->CZona->locate("ZONA_ID", "01"));
    EXPECT_EQ(w->DBGridEh1->column(4).title(), "Cta.Cliente");
    EXPECT_EQ(w->DBGridEh1->column(12).title(), "Bod.");
    // The handler has to be queued before the double click: the picker is modal, so it is answered
    // while doble_clic is still running, and the checks below see the finished result.
    guion.modal([this](kit::Window* v) {
        EXPECT_EQ(v->objectName(), "Tfcuentas");
        catalogo.inicial = fdmcnt->cuenta_inicial;
        fdmcnt->cuenta_elegida = "130505";
        v->done(kit::Chosen);
    });
    doble_clic(w->DBGridEh1, w->CZona->recNo(), 4);
    EXPECT_EQ(catalogo.abierto, 1);
    // The picker was asked to start at 13050501, the account the test expects the cell to hold
    // before the pick, so the starting value comes from the row clicked.
    EXPECT_EQ(catalogo.inicial, "13050501");
    EXPECT_EQ(w->CZona->field("ZONA_CTACLIENTE").asString(), "130505");
    EXPECT_EQ(w->CZona->field("ZONA_CTAVENTAS").asString(), "41350501");
    EXPECT_EQ(w->CZona->field("ZONA_CTARTFTE").asString(), "13551501");
    // The pick is consumed once it is written to the cell. Were it left in fdmcnt, a later
    // cancelled picker could not be told from one that chose 130505.
    EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
    // A cancelled pick changes nothing.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    doble_clic(w->DBGridEh1, w->CZona->recNo(), 3);
    EXPECT_EQ(w->CZona->field("ZONA_CTAVENTAS").asString(), "41350501");
    // F2 saves and closes, so the database is read after it; until then the picked account is
    // checked in the dataset alone.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select zona_ctacliente || '/' || zona_ctaventas from zonas where zona_id = '01'")), "130505/41350501");
}

TEST_F(CustomerMastersWindowsTest, MapPanelsRouteDescriptionAndEscOrder) {
    auto w = abra<Tfzonas>(s);
    ASSERT_TRUE(w && w->construida());
    ASSERT_TRUE(w->CZona->locate("ZONA_ID", "01"));
    EXPECT_EQ(w->DBGridEh2->column(7).title(), "Dscto");
    doble_clic(w->DBGridEh1, w->CZona->recNo(), Tfzonas::kBodega);
    // isVisibleTo(w) asks whether the panel would show if w were shown, so the check does not
    // depend on the window itself being on a screen.
    EXPECT_TRUE(w->PMapazona->isVisibleTo(w));
    doble_clic(w->DBGridEh2, w->CSubzona->recNo(), Tfzonas::kDescuento);
    EXPECT_TRUE(w->PMapasubzona->isVisibleTo(w));
    // Esc hides the district map first, then the zone map.
    tecla(w->DBGridEh2, Qt::Key_Escape);
    EXPECT_FALSE(w->PMapazona->isVisibleTo(w));
    EXPECT_TRUE(w->PMapasubzona->isVisibleTo(w));
    tecla(w->DBGridEh2, Qt::Key_Escape);
    EXPECT_FALSE(w->PMapasubzona->isVisibleTo(w));
    // Both Esc presses were used up by the panels, one each, so the window must still exist for
    // the steps that follow.
    ASSERT_FALSE(w.isNull());

    // The zone map takes the chosen file's bytes unchanged, even when it cannot be shown;
    // a cancelled dialog changes nothing.
    QTemporaryDir dir;
    const QString archivo = dir.filePath("mapa.wmf");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given by hand: 4 leading bytes, 17 characters of text and the literal's
    // closing zero byte make 22. The comparisons below therefore also cover a zero byte inside the
    // stored value.
    const QByteArray bytes("\xD7\xCD\xC6\x9A no es una imagen", 22);
    f.write(bytes);
    f.close();
    // Queues the answer for the next file dialog, so it must come before cargue(), which opens
    // that dialog. An empty answer, as further down, stands for a cancelled dialog.
    guion.file(archivo);
    w->PMapasubzona->cargue();
    EXPECT_EQ(w->CSubzona->field("SUBZ_MAPA").asBytes(), bytes);
    EXPECT_EQ(w->PMapasubzona->Imagen->text(), TPanelImagen::kSinVista);
    guion.file({});
    w->PMapasubzona->cargue();
    EXPECT_EQ(w->CSubzona->field("SUBZ_MAPA").asBytes(), bytes);

    // The route description is the zone's SUBZ_OBS.
    doble_clic(w->DBGridEh2, w->CSubzona->recNo(), Tfzonas::kSubcentro);
    EXPECT_TRUE(w->PRuta->isVisibleTo(w));
    // Dragged by its caption, the panel moves.
    QLabel* titulo = w->PRuta->findChild<QLabel*>();
    // findChild returns the first label it meets, so this relies on the caption being the first
    // QLabel found in the panel.
    ASSERT_TRUE(titulo);
    const QPoint antes = w->PRuta->pos();
    const QPointF g0 = titulo->mapToGlobal(QPointF(5, 5));
    QMouseEvent apriete(QEvent::MouseButtonPress, QPointF(5, 5), g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(titulo, &apriete);
    // During a move no button changes state, so the event's button is NoButton while the held
    // buttons still include the left one. The local point (25, 15) is the press point (5, 5) plus
    // (20, 10), the same shift as in the global position.
    QMouseEvent arrastre(QEvent::MouseMove, QPointF(25, 15), g0 + QPointF(20, 10), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(titulo, &arrastre);
    EXPECT_EQ(w->PRuta->pos(), antes + QPoint(20, 10));
    w->MRuta->setPlainText("Calle 60 hacia el norte");
    w->findChild<QPushButton*>("BContinuarruta")->click();
    EXPECT_FALSE(w->PRuta->isVisibleTo(w));
    // The button has already put the text in the field, but it reaches the database with the F2
    // below.
    EXPECT_EQ(w->CSubzona->field("SUBZ_OBS").asString(), "Calle 60 hacia el norte");
    tecla(w->DBGridEh2, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select subz_obs from subzona where zona_id = '01' and subz_cod = '01'")), "Calle 60 hacia el norte");
    EXPECT_EQ(db().scalar(L("select subz_mapa from subzona where zona_id = '01' and subz_cod = '01'")).toBytes(), bytes);
}

TEST_F(CustomerMastersWindowsTest, WeekdayPanelWritesTheZonesMasks) {
    auto w = abra<Tfzonas>(s);
    ASSERT_TRUE(w && w->construida());
    ASSERT_TRUE(w->CZona->locate("ZONA_ID", "01"));
    ASSERT_TRUE(w->CSubzona->locate("SUBZ_COD", "01"));   // demo: visits 17, deliveries 34, calls 1
    w->BVisitas->click();
    ASSERT_TRUE(w->PDias->abierto());
    // A mask holds one bit per weekday, with Monday as bit 0: 17 = 1 + 16 ticks boxes 0 and 4, and
    // 34 = 2 + 32 ticks boxes 1 and 5 of the deliveries.
    EXPECT_TRUE(w->PDias->casilla(PanelDias::Visita, 0)->isChecked());
    EXPECT_TRUE(w->PDias->casilla(PanelDias::Visita, 4)->isChecked());
    EXPECT_FALSE(w->PDias->casilla(PanelDias::Visita, 1)->isChecked());
    EXPECT_TRUE(w->PDias->casilla(PanelDias::Entrega, 1)->isChecked());

    // Esc with the panel open only hides it, writing nothing.
    w->PDias->casilla(PanelDias::Visita, 6)->setChecked(true);
    tecla(w->DBGridEh2, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->PDias->abierto());
    EXPECT_EQ(w->CSubzona->field("SUBZ_VISITA").asInt(), 17);

    // Monday + Friday ticked -> 17; nothing ticked -> 0; F2 continues, it does not save.
    const struct {
        std::vector<int> dias;
        // The expected sum of 2^day over the ticked days: {6} gives 64, and the seven days give 1
        // + 2 + 4 + 8 + 16 + 32 + 64 = 127.
        int mascara;
    } casos[] = {{{0, 4}, 17}, {{}, 0}, {{6}, 64}, {{0, 1, 2, 3, 4, 5, 6}, 127}};
    for (const auto& c : casos) {
        w->BVisitas->click();
        // The three groups are emptied first, so a case does not depend on what the row or the
        // previous case left ticked.
        for (int g : {PanelDias::Llamada, PanelDias::Visita, PanelDias::Entrega})
            for (int d = 0; d < 7; ++d) w->PDias->casilla(PanelDias::Grupo(g), d)->setChecked(false);
        for (int d : c.dias) w->PDias->casilla(PanelDias::Visita, d)->setChecked(true);
        // Wednesday is day 2, so the calls mask must be 4 in each case, while the deliveries, left
        // empty, must go from the demo's 34 to 0. One continue writes the three masks together.
        w->PDias->casilla(PanelDias::Llamada, 2)->setChecked(true);
        tecla(w->DBGridEh2, Qt::Key_F2);
        ASSERT_FALSE(w.isNull());
        EXPECT_FALSE(w->PDias->abierto());
        EXPECT_EQ(w->CSubzona->field("SUBZ_VISITA").asInt(), c.mascara);
        EXPECT_EQ(w->CSubzona->field("SUBZ_LLAMADA").asInt(), 4);
        EXPECT_EQ(w->CSubzona->field("SUBZ_ENTREGA").asInt(), 0);
    }
    // Four continues have changed the dataset by now, yet the database still holds the demo value.
    // The next F2 finds the panel closed and saves the last case, 127.
    EXPECT_EQ(uno(L("select subz_visita from subzona where zona_id = '01' and subz_cod = '01'")), "17");
    tecla(w->DBGridEh2, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select subz_visita || '/' || subz_llamada || '/' || subz_entrega from subzona "
                    "where zona_id = '01' and subz_cod = '01'")),
              "127/4/0");
}

TEST_F(CustomerMastersWindowsTest, NewZoneStartsAtZeroAndScheduleIsStoredByItsPanel) {
    auto w = abra<Tfzonas>(s);
    ASSERT_TRUE(w && w->construida());
    ASSERT_TRUE(w->CZona->locate("ZONA_ID", "01"));
    w->CSubzona->append();
    EXPECT_EQ(w->CSubzona->field("ZONA_ID").asString(), "01");
    EXPECT_EQ(w->CSubzona->field("SUBZ_DTO").asString(), "0");
    // A mask has no negative values, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(w->CSubzona->field("SUBZ_VISITA").asInt() + w->CSubzona->field("SUBZ_LLAMADA").asInt()
                  + w->CSubzona->field("SUBZ_ENTREGA").asInt(),
              0);
    w->CSubzona->cancel();

    w->BEntregas->click();
    ASSERT_TRUE(w->PLegaliza->isVisibleTo(w));
    EXPECT_EQ(w->CZonaleg->recordCount(), 2);   // the demo's Monday and Friday of district 01
    w->CZonaleg->append();
    EXPECT_EQ(w->CZonaleg->field("ZONA_ID").asString(), "01");
    // The schedule numbers its days from 1 for Monday to 7 for Sunday, unlike the weekday panel,
    // whose boxes run from 0 to 6.
    w->CZonaleg->field("ZOLE_DIA") = 7;
    w->CZonaleg->field("ZOLE_HORA") = QTime(9, 30);
    w->CZonaleg->post();
    // The record number is used directly as the model's row. Column 1 must show the day's name
    // although the dataset holds the number 7.
    const QModelIndex celda = w->DBGridEh3->model()->index(w->CZonaleg->recNo(), 1);
    EXPECT_EQ(w->DBGridEh3->model()->data(celda).toString(), "Domingo");
    w->BContinuarleg->click();
    EXPECT_FALSE(w->PLegaliza->isVisibleTo(w));
    ASSERT_FALSE(w.isNull());
    // The row is already in the database while the window is still open: the panel's button stored
    // it, without waiting for F2.
    EXPECT_EQ(uno(L("select count(*) from zona_legaliza where zona_id = '01' and zole_dia = 7")), "1");

    // A refused schedule row keeps the panel open with the row pending.
    w->BEntregas->click();
    w->CZonaleg->append();
    w->CZonaleg->field("ZOLE_DIA") = 1;   // Monday is already there
    // The duplicate is accepted into the dataset here and refused when the button below sends it
    // to the database, which is why the change is still pending at the end.
    w->CZonaleg->post();
    w->BContinuarleg->click();
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_TRUE(w->PLegaliza->isVisibleTo(w));
    EXPECT_TRUE(w->CZonaleg->hasChanges());
}

TEST_F(CustomerMastersWindowsTest, BranchUserSeesItsBranchAndBranchZeroDistricts) {
    db().exec(L("update configuracion set conf_valor = 'SI' where conf_modulo = 'CARTERA' and conf_categoria = 'GENERAL' "
                "and conf_propiedad = 'FILTRAR ZONAS DE CARTERA POR AGENCIAS'"));
    db().exec(L("insert into zonas (zona_id, zona_nom, sucu_id) values ('31', 'De la tres', 3)"));
    // The settings are read again after the update, so the data module works with the new value
    // when the window opens.
    s.dm->cargue_configuracion();
    s.dm->sucursal = 3;
    auto w = abra<Tfzonas>(s);
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" | ").toStdString();
    QStringList codigos;
    for (w->CZona->first(); !w->CZona->eof(); w->CZona->next()) codigos << w->CZona->field("ZONA_ID").asString();
    EXPECT_EQ(codigos, (QStringList{"03", "31"}));
    w->closeWindow();
    // Without a branch every district shows.
    s.dm->sucursal = 0;
    w = abra<Tfzonas>(s);
    // Four includes district 31 inserted above, which now shows together with the districts that
    // belong to no branch or to another one.
    EXPECT_EQ(w->CZona->recordCount(), 4);
}

TEST_F(CustomerMastersWindowsTest, RefusedSaveKeepsTheWindowAndItsRows) {
    db().exec(L("insert into zonas (zona_id, zona_nom) values ('07', 'De una sucursal')"));
    db().exec(L("insert into cliente_sucursales (terc_nit, clcu_cod, zona_id) values ('860001234', '07', '07')"));
    auto w = abra<Tfzonas>(s);
    ASSERT_TRUE(w && w->construida());
    w->CZona->append();
    w->CZona->field("ZONA_ID") = "01";   // taken
    w->CZona->field("ZONA_NOM") = "Repetido";
    // Posting keeps the row pending in the dataset; the taken code is found out at F2, when the
    // rows go to the database.
    w->CZona->post();
    w->CZona->append();
    w->CZona->field("ZONA_ID") = "09";
    w->CZona->field("ZONA_NOM") = "Nuevo";
    w->CZona->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    // One message for one refused row: district 09, sent in the same save, was stored and caused
    // none.
    EXPECT_EQ(guion.texts().size(), 1);
    EXPECT_TRUE(w->CZona->hasChanges());
    // locate also moves the cursor, and the remove() below acts on the row it leaves current.
    EXPECT_TRUE(w->CZona->locate("ZONA_NOM", "Repetido"));
    EXPECT_EQ(uno(L("select count(*) from zonas where zona_id = '09'")), "1");   // the rest was saved
    w->CZona->remove();   // the repeated one
    // A district a customer's branch names cannot go: the message names its code.
    ASSERT_TRUE(w->CZona->locate("ZONA_ID", "07"));
    w->CZona->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().contains(L("El código 07 está asignado a clientes y no puede borrarse."))) << guion.last().toStdString();
    EXPECT_EQ(uno(L("select count(*) from zonas where zona_id = '07'")), "1");
    // Esc discards and closes.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
}

// ---------------------------------------------------------------- classification lists

// One case per window: its class, caption, size, the right it asks for, its master
// dataset and a code that is already taken there.
struct Lista {
    const char* clase;
    const char* titulo;
    QSize tamano;
    // Serves two tests: it marks the windows that are refused without right 60, and also those
    // where a row without code is refused instead of being dropped.
    bool derecho;
    const char* maestro;
    const char* campo;
    // A database value and not text, because the key is a number in three of the lists and a
    // letter in Sectores.
    fb::Value repetido;
    const char* nombre;
};

const Lista kListas[] = {
    {"TfGrupsCart", "Grupos cartera", {332, 265}, false, "CGrupos", "GRCA_COD", 1, "GRCA_NOMBRE"},
    {"Tftiporela", "Tipos de relación", {332, 265}, false, "CRelacion", "CORE_ID", 1, "CORE_NOM"},
    {"Tfcanal", "Canales de venta", {560, 455}, true, "CCanal", "CANA_COD", 1, "CANA_NOM"},
    {"Tfsectores", "Sectores", {560, 455}, true, "CSector", "SECT_ID", QStringLiteral("A"), "SECT_NOMBRE"},
};

TEST_F(CustomerMastersWindowsTest, ClassificationListsSaveRefuseAndDropRowsWithoutCode) {
    for (const Lista& l : kListas) {
        SCOPED_TRACE(l.clase);
        // The window is created by its registered class name, as a menu would, and the cast yields
        // null if that class is not a classification window.
        QPointer<TMarcoClasificacion> w = qobject_cast<TMarcoClasificacion*>(ventanas::cree(L(l.clase)));
        ASSERT_TRUE(w);
        abra_ventana(s, w);
        ASSERT_TRUE(w && w->construida());
        EXPECT_EQ(w->windowTitle(), L(l.titulo));
        EXPECT_TRUE(testsupport::opensFrom(w, l.tamano));
        ds::ClientDataset* d = w->maestro;
        EXPECT_EQ(d->objectName(), l.maestro);
        const int filas = d->recordCount();
        // Without a code: dropped silently where the list says so, refused by the dataset
        // elsewhere (the key is required).
        d->append();
        d->field(L(l.nombre)) = "Sin código";
        d->tryPost();
        if (!l.derecho) {
            EXPECT_EQ(d->recordCount(), filas);
            EXPECT_FALSE(d->isEditing());
        } else if (d->isEditing()) {
            d->cancel();
        }
        // A taken code: the sink's message once, the window open, the row pending.
        const int mensajes = guion.texts().size();
        d->append();
        d->field(L(l.campo)) = l.repetido;
        d->field(L(l.nombre)) = "Repetido";
        d->post();
        kit::Grid* g = w->findChild<kit::Grid*>("DBGridEh1");
        tecla(g, Qt::Key_F2);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(guion.texts().size(), mensajes + 1);
        EXPECT_TRUE(d->hasChanges());
        EXPECT_TRUE(d->locate(L(l.nombre), "Repetido"));
        // Esc discards: nothing of it reached the database.
        tecla(g, Qt::Key_Escape);
        EXPECT_TRUE(w.isNull());
    }
    EXPECT_EQ(uno(L("select count(*) from grupo_cartera where grca_nombre in ('Repetido', 'Sin código')")), "0");
}

TEST_F(CustomerMastersWindowsTest, ChannelsAndSectorsNeedRight60) {
    sin_derechos();
    for (const Lista& l : kListas) {
        SCOPED_TRACE(l.clase);
        QPointer<QWidget> w = ventanas::cree(L(l.clase));
        abra_ventana(s, qobject_cast<kit::Window*>(w.data()));
        // A window refused for lack of rights is destroyed while opening, so the guarded pointer
        // is null exactly for the lists marked as needing the right.
        EXPECT_EQ(w.isNull(), l.derecho);
    }
    EXPECT_EQ(guion.texts(), (QStringList{kRechazo, kRechazo}));
    db().exec(L("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'CARTERA', 60, 'S')"),
              {s.dm->usuario});
    auto w = abra<Tfcanal>(s);
    EXPECT_TRUE(w && w->construida());
}

TEST_F(CustomerMastersWindowsTest, LowerLevelsFollowTheRowAboveAndTakeItsKeys) {
    db().exec(L("insert into canal (cana_cod, cana_nom) values (9, 'Temporal')"));
    db().exec(L("insert into subcanal (cana_cod, subc_cod, subc_nom) values (9, 1, 'Uno')"));
    db().exec(L("insert into subcanal (cana_cod, subc_cod, subc_nom) values (9, 2, 'Dos')"));
    auto c = abra<Tfcanal>(s);
    ASSERT_TRUE(c && c->construida());
    ASSERT_TRUE(c->CCanal->locate("CANA_COD", 9));
    EXPECT_EQ(c->CSubcanal->recordCount(), 2);
    // Only the channel is removed in the window; the count below shows that its two sub-channels
    // left the database with it.
    c->CCanal->remove();
    tecla(c->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(uno(L("select count(*) from subcanal where cana_cod = 9")), "0");

    auto w = abra<Tfsectores>(s);
    ASSERT_TRUE(w && w->construida());
    ASSERT_TRUE(w->CSector->locate("SECT_ID", "A"));
    ASSERT_TRUE(w->CSubsector->locate("SSEC_ID", "A1"));
    EXPECT_EQ(w->CMicrosector->recordCount(), 1);   // the demo's A11
    w->CMicrosector->append();
    // The new row takes the keys of the two levels above it, so both the sector and the subsector
    // must be located before append().
    EXPECT_EQ(w->CMicrosector->field("SECT_ID").asString(), "A");
    EXPECT_EQ(w->CMicrosector->field("SSEC_ID").asString(), "A1");
    w->CMicrosector->field("MSEC_ID") = "A12";
    w->CMicrosector->field("MSEC_NOMBRE") = "Tiendas";
    w->CMicrosector->post();
    tecla(w->DBGridEh3, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno(L("select sect_id || '/' || ssec_id || '/' || msec_nombre from microsector where msec_id = 'A12'")),
              "A/A1/Tiendas");
}

TEST_F(CustomerMastersWindowsTest, ChannelACustomerNamesIsRefusedAndStays) {
    auto w = abra<Tfcanal>(s);
    ASSERT_TRUE(w && w->construida());
    ASSERT_TRUE(w->CCanal->locate("CANA_COD", 1));   // the demo customer 860001234's channel
    w->CCanal->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    // The text is compared without the code in front of it; the window staying open and the row
    // still in canal show that the deletion did not happen.
    EXPECT_TRUE(guion.last().contains(L("está asignado a clientes y no puede borrarse."))) << guion.last().toStdString();
    EXPECT_EQ(uno(L("select count(*) from canal where cana_cod = 1")), "1");
}

} // namespace
