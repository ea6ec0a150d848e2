/*
 * Builds the main report menu and its three sub-menus. Each constructor hands TMenuBotones a table
 * of buttons (object name, caption, right, class name of the window to open), then fixes the
 * buttons' size and colour and the menu's place. Windows are reached through those class names, so
 * each string must match a registered class.
 */
#include "reports/menus_informes.h"

#include "shell/registro_ventanas.h"

namespace {

constexpr int kNinguno = TMenuBotones::kSinDerecho;
// 237 * 65536 + 232 * 256 + 217 = 15591641, with red in the lowest byte.
const QColor kFondo = QColor(0xD9, 0xE8, 0xED);   // 15591641 as blue-green-red
constexpr QSize kBoton{130, 30};

// Fixed size at the given top and left, or at a top counted from the client's bottom.
kit::Placement fijo(QSize tamano, int left, int top) {
    // Captured by value, because the parameters are gone by the time the placement is called.
    return [=](QSize, int) { return QRect(QPoint(left, top), tamano); };
}
kit::Placement desde_abajo(QSize tamano, int left) {
    return [=](QSize cliente, int) {
        // Keeps the lower edge 120 above the client's bottom whatever the menu's height: in a
        // client 700 high, a menu of 173 starts at 407 and one of 230 at 350.
        return QRect(QPoint(left, cliente.height() - tamano.height() - 120), tamano);
    };
}

} // namespace

Tfmnuinformes::Tfmnuinformes(QWidget* parent)
    : TMenuBotones(parent, QStringLiteral("Fmnuinformes"), QStringLiteral("Informes"),
                   {
                       {"BtArticulo", "Inf. &artículo", kNinguno, "Tfmnuarticulo"},
                       {"BtProveedor", "Inf. pro&veedor", kNinguno, "Tfmnuinfxprov"},
                       {"BtDocumentos", "Do&cumentos", kNinguno, "Tfmnudocum"},
                   }) {
    botones_fijos(kBoton, kFondo);
    // Ends at 170 across, which leaves the sub-menus, placed at 196, clear of it.
    setPlacement(fijo({169, 142}, 1, 320));
}

// The letter after each & is the button's Alt shortcut and must differ within one menu: here t, v,
// m and f.
Tfmnuarticulo::Tfmnuarticulo(QWidget* parent)
    : TMenuBotones(parent, QStringLiteral("Fmnuarticulo"), QStringLiteral("Inf. x artículo"),
                   {
                       {"BtCatalogo", "Ca&tálogo artículos", 80, "Tfrngarticulos"},
                       {"BtArtproveedor", "Artículo pro&veedor", 81, "Tfrngprovarticulo"},
                       {"BtCompras", "Co&mpras artículo", 82, "Tfrngcmprasxarti"},
                       {"BtFaltante", "&Faltante artículo", 83, "Tfrngfaltaarti"},
                   }) {
    botones_fijos(kBoton, kFondo);
    setPlacement(desde_abajo({169, 173}, 196));
}

Tfmnuinfxprov::Tfmnuinfxprov(QWidget* parent)
    : TMenuBotones(parent, QStringLiteral("Fmnuinfxprov"), QStringLiteral("Inf. x proveedor"),
                   {
                       {"BtDirectorio", "Dire&ctorio", 90, "Tfcataterceros"},
                       {"BtArtproveedor", "Art. pro&veedor", 91, "Tfrngartiprov"},
                       {"BtCompras", "Co&mpras prov.", 92, "Tfrngcmpxprov"},
                       {"BtArticompra", "Artíc&ulos compra", 93, "Tfrngarticompra"},
                       {"BtFaltantes", "&Faltantes prov.", 94, "Tfrngfaltaprov"},
                       {"BtAnuales", "Compras &Anuales", kNinguno, "Tfrngcomprasprvano"},
                   }) {
    botones_fijos(kBoton, kFondo);
    // Six buttons take a height of 230, against 173 for four and 142 for three; a new row in a
    // table needs a taller size.
    setPlacement(desde_abajo({177, 230}, 196));
}

Tfmnudocum::Tfmnudocum(QWidget* parent)
    : TMenuBotones(parent, QStringLiteral("Fmnudocum"), QStringLiteral("Inf. x documento"),
                   {
                       {"BtCronologico", "Cro&nológico", 100, "Tfrngcronologico"},
                       {"BtConsecutivos", "Con&secutivos", 101, "Tfrngconsecutivo"},
                       {"BtFaltantes", "&Faltantes compra", 102, "Tfrngfaltantes"},
                       {"BtImpuestos", "I&mpuestos compra", 103, "Tfimpoventas"},
                   }) {
    botones_fijos(kBoton, kFondo);
    setPlacement(desde_abajo({172, 173}, 196));
}

VELMORA_REGISTRE_VENTANA(Tfmnuinformes)
VELMORA_REGISTRE_VENTANA(Tfmnuarticulo)
VELMORA_REGISTRE_VENTANA(Tfmnuinfxprov)
VELMORA_REGISTRE_VENTANA(Tfmnudocum)
