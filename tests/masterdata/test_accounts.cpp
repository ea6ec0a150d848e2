// The accounting data module's account services on the test company's demo charts:
// validation through the database procedures, names, the picker protocol of the charts.

#include "support.h"

#include "platform/kit/statusbar.h"

using namespace shelltest;
using namespace mdtest;

namespace {

struct AccountsTest : WindowTest {
    Tfdmcnt& cnt = *fdmcnt;
};

TEST_F(AccountsTest, ValidationAnswersByTheProcedureWithItsMessages) {
    const QString largo(21, u'1');
    // Deactivated up front so the table can show that validation still accepts an inactive
    // account; nom_cuenta, by contrast, refuses to name one.
    s.dm->Velmora.exec("update cuentas set cuen_activa = 'N' where cuen_cod = '111005'");
    struct Caso {
        bool niif;
        QString codigo;
        bool respuesta;
        QString mensaje;   // "" none
    };
    const Caso casos[] = {
        {false, "110505", true, ""},
        {false, "", false, "El código de cuenta está incompleto o demasiado largo."},
        {false, largo, false, "El código de cuenta está incompleto o demasiado largo."},
        {false, "11", false, "La cuenta indicada tiene auxiliares definidos."},
        {false, "111005", true, ""},   // inactive, without sub-accounts
        {true, "143505", true, ""},
        {true, "", false, "El código de cuenta NIIF está incompleto o demasiado largo."},
        {true, "14", false, "La cuenta NIIF indicada tiene auxiliares definidos."},
        {true, "14350501", false, "La cuenta NIIF especificada no existe. Desea Crearla?"},   // a local account only
    };
    for (const Caso& c : casos) {
        // The script keeps its dialogs across the whole loop, so each case looks only at those
        // added after this mark. The second case starts at 0 and adds one message; the third then
        // starts at 1 and compares only its own.
        const qsizetype antes = guion.shown().size();
        // The answer has to be queued before the call, because the question comes up inside the
        // validation. The other messages in the table ask nothing.
        if (c.mensaje.contains("Desea Crearla")) guion.no();
        EXPECT_EQ(c.niif ? cnt.valide_cuenta_niif(c.codigo) : cnt.valide_cuenta(c.codigo), c.respuesta) << c.codigo.toStdString();
        const QStringList cajas = guion.texts().mid(antes);
        EXPECT_EQ(cajas, c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje}) << c.codigo.toStdString();
    }
    // The procedures themselves, as the schema answers them.
    for (const auto& [codigo, error] : {std::pair{"110505", 0}, {"9999", 1}, {"", 2}, {"11", 4}})
        EXPECT_EQ(s.dm->Velmora.scalar("select error from valide_cuenta_c(?)", {QString::fromLatin1(codigo)}).toInt(), error)
            << codigo;
}

TEST_F(AccountsTest, AMissingAccountOffersTheNewAccountWindow) {
    // No: refused.
    guion.no();
    EXPECT_FALSE(cnt.valide_cuenta("9999"));
    EXPECT_EQ(guion.last(), "La cuenta especificada no existe. Desea Crearla?");
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());

    // Yes while the new-account window is not available: refused, nothing left behind.
    ventanas::retire("Tfnvacuenta");
    guion.yes();
    EXPECT_FALSE(cnt.valide_cuenta("9999"));
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfnvacuenta no está disponible.");
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());

    // Yes with the window: it opens with the code waiting for it, and the code is accepted.
    QString recibido;
    // The factory holds recibido by reference, so the registration has to be retired before this
    // test returns.
    ventanas::registre("Tfnvacuentaniif", [&] {
        recibido = kit::take(fdmcnt->cuenta_elegida);
        return new kit::Window;
    });
    guion.yes();
    EXPECT_TRUE(cnt.valide_cuenta_niif("8888"));
    EXPECT_EQ(guion.last(), "La cuenta NIIF especificada no existe. Desea Crearla?");
    EXPECT_EQ(recibido, "8888");
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    ventanas::retire("Tfnvacuentaniif");
    for (kit::Window* w : s.principal->workspace()->children()) w->closeWindow();
}

TEST_F(AccountsTest, NamesOfActiveAccountsOnly) {
    // Only the NIIF chart is changed, so the same code 1105 gives "Caja" in one chart and an empty
    // name in the other.
    s.dm->Velmora.exec("update cuentas_niif set cuen_activa = 'N' where cuen_cod = '1105'");
    EXPECT_EQ(cnt.nom_cuenta("1105"), "Caja");
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_EQ(cnt.nom_cuenta("1110"), "");
    EXPECT_EQ(guion.texts(), QStringList{"La cuenta 1110 está inactiva."});
    // A missing, an empty and an overlong code all give an empty name silently; the full message
    // list at the end proves it, holding just the two inactive warnings.
    EXPECT_EQ(cnt.nom_cuenta("9999"), "");
    EXPECT_EQ(cnt.nom_cuenta(""), "");
    EXPECT_EQ(cnt.nom_cuenta(QString(30, u'1')), "");
    EXPECT_EQ(cnt.nom_cuenta_niif("1105"), "");
    EXPECT_EQ(cnt.nom_cuenta_niif("143505"), "Mercancías para la venta");
    EXPECT_EQ(guion.texts(), (QStringList{"La cuenta 1110 está inactiva.", "La cuenta NIIF 1105 está inactiva."}));
}

TEST_F(AccountsTest, ChartsAsModalPickers) {
    // Not available: a status-bar warning, nothing chosen.
    ventanas::retire("Tfcuentas");
    EXPECT_FALSE(cnt.elija_cuenta(false, "41"));
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfcuentas no está disponible.");
    // Both hand-off fields must be reset even when no window opened, or the next chart created
    // would take them as its own.
    EXPECT_FALSE(s.dm->seleccion_modal);
    EXPECT_TRUE(cnt.cuenta_inicial.isEmpty());

    Catalogos catalogos;
    bool ocultos = false;
    // The driver runs while the chart is modal, so it is queued first. It sets ocultos to true and
    // keeps it so only if all three edit buttons are hidden.
    guion.modal(elija("41350501", &ocultos));
    EXPECT_EQ(cnt.elija_cuenta(false, "41"), std::optional<QString>("41350501"));
    // The chart stores what it received in statics, which can still be read once the window has
    // closed.
    EXPECT_EQ(CatalogoPrueba::inicial(), "41");
    EXPECT_TRUE(CatalogoPrueba::modal());
    EXPECT_TRUE(ocultos);
    // A completed pick leaves by the return value alone, and the shared field is emptied.
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Modal);
    EXPECT_EQ(guion.last(), "Tfcuentas");

    cnt.cuenta_elegida = "previa";
    guion.modal(cancele());
    EXPECT_EQ(cnt.elija_cuenta(true, "14"), std::nullopt);
    EXPECT_EQ(guion.last(), "Tfcuentasniif");
    EXPECT_EQ(cnt.cuenta_elegida, "previa");   // left untouched
}

} // namespace
