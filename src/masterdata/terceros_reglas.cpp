/*
 * Loads the third-party settings, builds the identity editors from them and checks a row before it
 * is saved. The settings read first decide which editors accept typing; the identification type in
 * the row then decides whether the name is typed whole or composed from its parts. Before a save,
 * the name is composed, the missing data is looked for, and the result maps to a message for the
 * user. Rules work on the dataset's current row and keep no state of their own.
 */
#include "masterdata/terceros_reglas.h"
#include "platform/core/literal.h"

#include "platform/ds/dataset.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace terceros {

// componga_nombre reads these fields in this order and hands them to nombre_natural by position,
// so reordering them would swap surnames and names with no compile error.
const char* const kPartesNombre[4] = {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"};

Ajustes Ajustes::lea() {
    Ajustes a;
    // While fdm is null the defaults stand: both permissions are off and both codes are empty.
    if (!fdm) return a;
    auto valor = [](const char* propiedad) { return fdm->configuracion(L("CONTABILIDAD"), L("TERCEROS"), L(propiedad)); };
    // Only the exact answer NO forbids; any other text, an empty one included, allows. This is the
    // opposite of the struct's defaults, which apply only when fdm is null.
    a.letras = valor("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT") != L("NO");
    a.dv_modificable = valor("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") != L("NO");
    a.ciudad = valor("CODIGO DE CIUDAD A SUGERIR");
    a.grupo = valor("CODIGO DE GRUPO PROVEEDORES");
    return a;
}

void EditoresTercero::cree_editores(kit::Form* f, ds::ClientDataset* tipos, ds::ClientDataset* ciudades,
                                    const Ajustes& a, bool nuevo) {
    ENit = f->text(L("TERC_NIT"), {}, L("ENit"));
    EDv = f->text(L("TERC_DV"), {}, L("EDv"));
    EDv->setMaximumWidth(34);
    CBTipoid = f->lookup(L("TERC_TIPOID"), tipos, L("TIID_COD"), L("TIID_NOM"), {}, L("CBTipoid"));
    EApellido1 = f->text(L("TERC_APELLIDO1"), {}, L("EApellido1"));
    EApellido2 = f->text(L("TERC_APELLIDO2"), {}, L("EApellido2"));
    ENombre1 = f->text(L("TERC_NOMBRE1"), {}, L("ENombre1"));
    ENombre2 = f->text(L("TERC_NOMBRE2"), {}, L("ENombre2"));
    ENombre = f->text(L("TERC_NOM"), {}, L("ENombre"));
    CBCiudad = f->lookup(L("CIUD_COD"), ciudades, L("CIUD_COD"), L("CIUD_NOM"), {}, L("CBCiudad"));
    if (!nuevo)
        ENit->setReadOnly(true);
    else if (!a.letras)
        ENit->setValidator(new QRegularExpressionValidator(QRegularExpression(L("[0-9]{0,15}")), ENit));
    // Applies to new and existing third parties alike, unlike the tax id rules above.
    EDv->setReadOnly(!a.dv_modificable);
}

void EditoresTercero::partes_segun_tipo(const ds::ClientDataset& tercero, bool bloquea_nombre) const {
    // A row being inserted counts even if the dataset still reports itself empty; otherwise the
    // parts would stay disabled while a new third party is typed.
    const bool fila = tercero.isActive() && (!tercero.isEmpty() || tercero.isEditing());
    const QString tipo = fila ? tercero.field(L("TERC_TIPOID")).asString() : QString();
    // With no type chosen yet the person is not treated as natural, so the parts are disabled and
    // the whole name stays open.
    const bool natural = !tipo.isEmpty() && tipo != QLatin1String("J");
    for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(natural);
    // Without the flag the whole name editor is left exactly as it was, neither enabled nor
    // disabled here.
    if (bloquea_nombre) ENombre->setEnabled(!natural);
}

void regla_ciudad(ds::ClientDataset& tercero, ds::ClientDataset& ciudades) {
    // The handler keeps references to both datasets and runs on later edits of the city, so both
    // must outlive it.
    tercero.field(L("CIUD_COD")).onChange = [&tercero, &ciudades](ds::Field& f) {
        const QString codigo = f.asString();
        fb::Value nombre = ciudades.lookup(L("CIUD_COD"), {codigo}, L("CIUD_NOM"));
        // The list may lack a city that the table has. An empty code goes without a query, and the
        // result of the list lookup is stored as it is.
        if (nombre.isNull() && !codigo.isEmpty())
            nombre = fdm->Velmora.scalar(L("select ciud_nom from ciudades where ciud_cod = ?"), {codigo});
        tercero.field(L("TERC_CIU")) = nombre;
    };
}

QString nombre_natural(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                       const QString& nombre2) {
    // Empty parts keep their separators: PEREZ, empty, ANA, empty gives two blanks between the
    // words and one at the end. Four empty parts give three blanks, not an empty text.
    return apellido1 + u' ' + apellido2 + u' ' + nombre1 + u' ' + nombre2;
}

bool componga_nombre(ds::ClientDataset& tercero) {
    const QString tipo = tercero.field(L("TERC_TIPOID")).asString();
    // An empty type also returns true and leaves the name alone; revise_tercero reports the
    // missing type itself.
    if (tipo.isEmpty() || tipo == QLatin1String("J")) return true;
    QStringList partes;
    for (const char* parte : kPartesNombre)
        partes << tercero.field(L(parte)).asString();
    const QString nombre = nombre_natural(partes[0], partes[1], partes[2], partes[3]);
    // Trimmed because nombre_natural returns blanks even when all the parts are empty. Leaving
    // before the assignment keeps the stored name.
    if (nombre.trimmed().isEmpty()) return false;
    tercero.field(L("TERC_NOM")) = nombre;
    return true;
}

Falta revise_tercero(ds::ClientDataset& tercero, bool con_nit) {
    if (!tercero.isEditing()) tercero.edit();
    // Composed before any check, so TERC_NOM may already have changed when the tax id or the type
    // is reported missing. The result is held back until the name's turn comes.
    const bool con_nombre = componga_nombre(tercero);
    if (con_nit && tercero.field(L("TERC_NIT")).asString().trimmed().isEmpty()) return Falta::Nit;
    if (tercero.field(L("TERC_TIPOID")).asString().isEmpty()) return Falta::Tipo;
    if (!con_nombre || tercero.field(L("TERC_NOM")).asString().trimmed().isEmpty()) return Falta::Nombre;
    return Falta::Nada;
}

// A new value of Falta needs its own case: without one it would end in the empty text, the same
// answer as Nada.
QString mensaje(Falta falta) {
    switch (falta) {
    case Falta::Nit: return L("Falta ingresar el NIT o identificación del tercero.");
    case Falta::Tipo: return L("Falta ingresar el tipo de documento.");
    case Falta::Nombre: return L("Falta ingresar el nombre del tercero.");
    case Falta::Nada: break;
    }
    return {};
}

// The field is empty again once the call to open returns, so the window has to copy the value if
// it needs it later.
void entregue(QString& campo, const QString& valor, const QString& clase) {
    campo = valor;
    ventanas::abra(clase);
    campo.clear();
}

QString rechazo(bool mayuscula) {
    return mayuscula ? L("Acceso no permitido. Comuníquese con el administrador del sistema.")
                     : L("Acceso no permitido. comuníquese con el administrador del sistema.");
}

std::vector<std::pair<int, QString>> conceptos() {
    return {{1, L("Venta/Compra de servicios")},
            {2, L("Venta/Compra de Bienes")},
            {3, L("Venta/Compra Bienes y servicios")},
            {4, L("Venta/Compra para terceros")},
            {5, L("Venta Activos fijos")}};
}

} // namespace terceros
