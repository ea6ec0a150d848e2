#pragma once
// The rules of third parties that windows of other subsystems follow too (the driver
// windows): the settings of the tax id, the editors of a third party's identity with
// their rules, the name of a natural person and what a third party about to be saved
// still lacks, the hand-off of a tax id to a window opened by name and the access
// refusal.

#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
namespace ds {
class ClientDataset;
}
namespace kit {
class Form;
}

namespace terceros {

// Settings of CONTABILIDAD / TERCEROS the windows follow.
struct Ajustes {
    bool letras = false;           // letters and other characters allowed in the tax id
    bool dv_modificable = false;   // the check digit may be typed
    QString ciudad;                // city proposed for a new third party
    QString grupo;                 // supplier group of a supplier row the windows create
    static Ajustes lea();
};

// The editors of a third party's identity on a form over its TERCEROS row, named as the
// windows name them: the tax id and its check digit, the identification type (a list),
// the whole name and its four parts, the city (a list). Held by the windows that edit
// one third party.
struct EditoresTercero {
    QLineEdit* ENit = nullptr;
    QLineEdit* EDv = nullptr;
    QComboBox* CBTipoid = nullptr;
    QLineEdit* ENombre = nullptr;
    QLineEdit* ENombre1 = nullptr;
    QLineEdit* ENombre2 = nullptr;
    QLineEdit* EApellido1 = nullptr;
    QLineEdit* EApellido2 = nullptr;
    QComboBox* CBCiudad = nullptr;

    // Creates them on `f` over the lists of types and cities, with the settings' rules: a
    // new third party's tax id takes up to fifteen digits while letters are not allowed,
    // an existing one's is read-only; the check digit is read-only unless it may be typed.
    void cree_editores(kit::Form* f, ds::ClientDataset* tipos, ds::ClientDataset* ciudades, const Ajustes& a,
                       bool nuevo);
    // Shows the row's type: the name parts enabled for a natural person (any type but
    // "J"); with `bloquea_nombre` the whole name is disabled for one.
    void partes_segun_tipo(const ds::ClientDataset& tercero, bool bloquea_nombre) const;
};

// On the open TERCEROS dataset: the city copies its name into TERC_CIU (read from the
// table when `ciudades` lacks it).
void regla_ciudad(ds::ClientDataset& tercero, ds::ClientDataset& ciudades);

// The name of a natural person from its parts: first surname, second surname, first name
// and second name joined by single blanks.
QString nombre_natural(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                       const QString& nombre2);

// The four name parts of a natural person, in the order its name is composed from them.
extern const char* const kPartesNombre[4];

// The name of a natural person (TERC_TIPOID other than "J") composed from the current
// row's parts into TERC_NOM. False, and the name left as it was, when the parts are all
// blank; a legal person keeps its typed name (true). The row must be in edit.
bool componga_nombre(ds::ClientDataset& tercero);

// What a third party about to be saved still lacks, in the order it is asked for: its
// tax id (when `con_nit`), its identification type, its name. The row goes into edit and
// a natural person's name is composed first; blank parts compose no name, which then
// counts as missing.
enum class Falta { Nada, Nit, Tipo, Nombre };
Falta revise_tercero(ds::ClientDataset& tercero, bool con_nit);
// "Falta ingresar el NIT o identificación del tercero.", "Falta ingresar el tipo de
// documento.", "Falta ingresar el nombre del tercero." ("" for Nada).
QString mensaje(Falta falta);

// Writes `valor` into a hand-off field, opens `clase` by name and clears the field again:
// the window reads it at creation, and a window that is not available leaves nothing
// behind for another one to find.
void entregue(QString& campo, const QString& valor, const QString& clase);

// The refusals of access ("Acceso no permitido. comuníquese con el administrador del
// sistema."), with the capital letter some windows write.
QString rechazo(bool mayuscula = false);

// The tax concepts of TERC_CONCSH, codes 1 to 5 with their names (a lookup's list, see
// lista_fija).
std::vector<std::pair<int, QString>> conceptos();

} // namespace terceros
