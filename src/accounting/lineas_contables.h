#pragma once
// Accounting lines: the one component under the lines of a provisional posting (the
// posting review, Tfcontabiliza) and of a voucher (the voucher editor). It gives a lines
// dataset the rules a line obeys while it is typed:
// - account: "?" + text opens the part's chart as a modal picker starting at the text (a
//   cancel keeps what was typed); any other code is checked by Tfdmcnt.valide_cuenta /
//   valide_cuenta_niif and named in the "Cuenta:" box, or emptied;
// - third party: "?" + text opens the third-party search (Tfterceros); a ditto mark (one
//   double-quote character) takes the last third party; an unknown tax id asks "Tercero
//   no encontrado. Desea crearlo?" (Yes opens Tfnvotercero with the typed value, No
//   empties it); a known one is named in the "Tercero:" box;
// - cost centre: with project, centre and subcentre given, "?" in the centre opens the
//   cost-centre register (Tfcentros) as a picker; otherwise the triple must exist (among
//   the subcentres of branch 0 and of the user's branch under CONTABILIDAD / COMPROBANTES
//   "FILTRAR CENTROS DE COSTO POR AGENCIA" = "SI"), else "Centro-subcentro no
//   encontrado." and the three are emptied;
// - base: an empty percentage takes the account's CUEN_PORC when the base reaches its
//   CUEN_BASEMIN; base and percentage give the amount (a positive base a debit, a negative
//   one a credit), computed to four decimals and kept to two (or rounded, see Variantes);
// - a debit clears the credit and a credit the debit; ditto marks in concept and
//   reference take the last ones;
// and further: the defaults of a column left in a grid (the last third party where the
// account asks for one, the header's concept and reference, ditto marks), double clicks
// that open the pickers, the check before a line is stored (in this order: withholding
// data, third party, cost centre, an amount; a line without account), the suggestion of
// the amount that balances the part (F5), and the choices other windows hand back.
// Every lookup binds its values. The charts are those of the line's part: CUENTAS for
// local lines, CUENTAS_NIIF for NIIF lines.
//
// The window builds one component per lines dataset (before its frame's abra(), so the
// component's scratch dataset is configured with the window's), numbers new lines in
// `al_insertar`, and hands over its header, name boxes and grid.

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;
namespace kit {
class Grid;
}

class LineasContables : public QObject {
    Q_OBJECT
public:
    // Columns of the lines dataset.
    struct Columnas {
        QString item, cuenta, tercero, proyecto, centro, subcentro, concepto, referencia, base, porcentaje, debito,
            credito;
        QString articulo = {};   // "" when the lines carry no article
    };
    static Columnas contabilizacion();   // CONTABILIZACION_DET
    static Columnas comprobante();       // COMPROBANTE_DETALLE and COMPROBANTE_DETALLE_NIIF

    // The chart of the lines' accounts.
    enum class Parte {
        Local,     // CUENTAS
        Niif,      // CUENTAS_NIIF
        PorItem,   // both parts in one dataset: lines from item 100000 are NIIF lines
    };

    // What the windows do differently.
    struct Variantes {
        // A line of a centre account needs the subcentre too; the refusal's message.
        bool subcentro_requerido = true;
        QString sin_centro = QStringLiteral("Debe indicar un Proyecto-Centro-Subcentro para el movimiento.");
        // On: a line with an account needs a debit or a credit, and a line without an
        // account is refused when it has an amount (discarded when it has none). Off: a
        // line without an account is discarded silently (its values are not remembered)
        // and one with an account may go without an amount.
        bool exige_valor = true;
        // The account's minimum base is compared with the base's absolute value (else
        // with the base itself, a negative base never reaching a positive minimum).
        bool base_absoluta = false;
        // Computed amounts rounded, halves to even, to a multiple of 10^d; without it they
        // are kept to cents as the columns keep them (halves away from zero).
        std::optional<int> redondeo;
        // A ditto mark typed in the concept or the reference is replaced at once (it is
        // always replaced when its column is left).
        bool marcas_al_escribir = true;
        // The voucher editor's cost-centre rule: with project and centre given, the
        // subcentre (or "?" in the centre or subcentre, which opens the register) is
        // checked by Tfdmcnt.valide_centro; a refusal empties centre and subcentre (only
        // the subcentre on NIIF lines). Off: the triple must exist ("Centro-subcentro no
        // encontrado." empties the three).
        bool centro_por_servicio = false;
        // A line of an inventory ("I") or fixed-asset ("A") account needs the article
        // column (Columnas::articulo): "Debe indicar un Artículo para el movimiento."
        bool exige_articulo = false;
    };

    // `ventana` owns the component and is the owner of its messages and pickers.
    LineasContables(QWidget* ventana, ds::ClientDataset* lineas, Parte parte, Columnas columnas, Variantes variantes);
    // A posting's lines (contabilizacion()) with the posting review's rules.
    LineasContables(QWidget* ventana, ds::ClientDataset* lineas, Parte parte);

    // Installs the field rules; once the lines dataset is open (its fields exist).
    void instale();
    // The header whose concept and reference an empty line's concept and reference take.
    void encabezado(ds::ClientDataset* d, const QString& concepto, const QString& referencia);
    // The boxes that name the current line's account and third party.
    void nombres(QLineEdit* cuenta, QLineEdit* tercero);
    // A grid over the lines: the defaults of a column left.
    void rejilla(kit::Grid* g);
    // Runs for every new line (its number; the name boxes are emptied by the component).
    std::function<void(ds::ClientDataset&)> al_insertar;

    // A double click on column `columna` of `g`: the current line is put into editing when
    // it has an account, or a line is inserted when the grid shows none; then the account,
    // third-party or cost-centre column opens its picker. True when it was one of those.
    bool doble_clic(kit::Grid* g, int columna);
    // F5: on the current line, when it has neither a debit nor a credit, the amount that
    // balances the lines shown: their debits less credits D > 0 a credit of D, else a
    // debit of -D.
    void sugiera_db_cr();
    // What pickers and new-record windows left for the window (Tfdmcnt.cuenta_elegida,
    // Tfdmcnt.proyecto_elegido with centro_elegido and subcentro_elegido,
    // Tfdmter.nit_elegido) goes into the current line (put into editing when it has an
    // account, else a new line, unless a line is being edited), each field cleared.
    void tome_elecciones();

    // Whether the current line is a NIIF line.
    bool niif() const;

    // While set, moving to a line checks nothing (the window fills, copies or pastes).
    bool suspendido = false;
    // Replaces the naming of the current line's account and third party when the cursor
    // reaches a line (not while suspended).
    std::function<void()> al_moverse_linea;
    // A line refused for want of an article: the account's type ("I" or "A"), after the
    // message.
    std::function<void(const QString& tipo)> falta_articulo;
    // The account's flags in the part's chart; nothing when it is not there.
    struct DatosCuenta {
        QString tercero, centro, retencion, tipo;
        Decimal basemin, porc;
    };
    std::optional<DatosCuenta> datos_cuenta(const QString& cuenta, bool niif);

    // Cost centres limited to branch 0 and the user's branch (read at creation).
    bool filtro_agencia = false;
    // Third party, concept and reference of the last line stored with an account (also
    // when its check refused it): what ditto marks repeat.
    QString ultimo_tercero, ultimo_concepto, ultima_referencia;

private:
    ds::Field& f(const QString& nombre) const { return lineas_->field(nombre); }
    std::optional<QString> nombre_tercero(const QString& nit);
    std::optional<QString> nombre_cuenta(const QString& cuenta, bool niif);
    bool existe_centro(const QString& p, const QString& c, const QString& s);
    // Opens a picker registered as `clase` modally over the window; true on a choice.
    bool elija(const QString& clase);
    void prepare_linea();

    void regla_cuenta(ds::Field& campo);
    void regla_tercero(ds::Field& campo);
    void regla_centro(bool desde_centro);
    void regla_centro_servicio(bool desde_centro);
    void regla_base();
    void regla_valor();
    void regla_marca(ds::Field& campo, const QString& ultimo);
    void revise_linea(ds::ClientDataset& d);
    void al_moverse();
    void columna_dejada(kit::Grid* g, int columna);
    void muestre(QLineEdit* caja, const QString& texto);
    [[noreturn]] void rechace(const QString& mensaje);

    QWidget* ventana_;
    ds::ClientDataset* lineas_;
    Parte parte_;
    Columnas c_;
    Variantes v_;
    ds::ClientDataset* CBusqueda_;   // lookups with bound values
    QPointer<ds::ClientDataset> encabezado_;
    QString concepto_encabezado_, referencia_encabezado_;
    QPointer<QLineEdit> nombre_cuenta_, nombre_tercero_;
};
