#pragma once
// The frame of the payables, treasury and receivables document consultations (supplier and
// customer notes, advances, applications, payment vouchers, cash receipts...): one saved
// document shown read-only, nothing typed in it ever saved.
//   - size: a fixed size centred with the kind's margin (80 unless it says otherwise) in
//     place of 120 and 125, or the child rule;
//   - opening: the right of the kind when it has one (refused: "Acceso no permitido. …" and
//     the window closes); the document of the id in the kind's hand-off field, an empty or
//     non-numeric id finding nothing (none: the kind's message and the window closes, or,
//     without a message, the window stays with empty boxes); the hand-off field cleared at
//     the end of the opening (whatever happened) unless the kind keeps it;
//   - "Registro: " + date, time and user of the insert audit row (Tfdm.linea_registro);
//   - an annulled document: the red panel with Tfdm.razon_anulacion;
//   - keys (tecla) that act unless Alt alone is held, or by the kind's rule (`Teclas`);
//   - F11: the voucher in the voucher editor for a user with ("CONTABILIDAD", 31), else the
//     refusal; no voucher: the interface of the data module, its posting and the review
//     window and CONTABILIZA_PENDIENTE of the shell's posting sequence (an annulled
//     document refused, never posted);
//   - F12: the notes of the document (Tfnotasdoc with type and id).

#include "platform/core/decimal.h"
#include "shell/marcos.h"

#include <QFrame>
#include <QLabel>

namespace cxp {
// GENERAL / GENERAL "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR" is "SI":
// the payables documents carry a currency and exchange rate.
bool pregunta_tasa();
// An amount as the payables windows show it: "#,###.00".
QString monto(const Decimal& d);
} // namespace cxp

struct ClaseCxp {
    int tipo = 0;
    const char* entrega = nullptr;        // hand-off field of the id ("Tfdmcxp.id_nota_debito")
    bool limpia_entrega = true;           // cleared at the end of the opening
    const char* tabla = nullptr;          // NOTAS_DEBITO_PROVEEDOR
    const char* campo_id = nullptr;       // NDPR_ID
    const char* prefijo = nullptr;        // "NDPR_" (ANULADO, FECHA... follow it)
    const char* modulo = nullptr;         // the right (modulo, opcion); nullptr: no check
    int opcion = 0;
    const char* no_encontrado = nullptr;  // nullptr: an unknown id leaves the window empty
    QSize tamano;                         // invalid: the child rule
    int margen = 80;                      // the centring margin of a fixed size
    // Which modifiers the keys bound with `tecla` ignore.
    enum class Teclas { SalvoAlt, SalvoCtrl, SinModificador };
    Teclas teclas = Teclas::SalvoAlt;     // SalvoAlt: Alt alone held; SalvoCtrl: Ctrl alone; else any
    bool queda_abierta = false;           // unknown id: the message, and the window stays empty
};

class TMarcoConsultaCxp : public TMarco {
    Q_OBJECT
public:
    TMarcoConsultaCxp(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseCxp& clase);

    const ClaseCxp clase;
    int id = 0;
    ds::ClientDataset* CDocumento;   // the document
    kit::Form* cabecera;             // its boxes (read-only)
    QFrame* anulado;                 // red annulled panel
    QLabel* LRazon;
    QLabel* LabAudit;                // "Registro: …"

    ds::Field& campo(const char* sufijo) const;   // "FECHA" -> NDPR_FECHA
    bool hallado() const;                         // the document was found
    bool anulada() const;

    // F11: the voucher, or the posting now with the interface `interfaz` answers (0: none)
    // and the provisional posting `contabilice` makes with it.
    void contabilidad(const std::function<int()>& interfaz, const std::function<int(int)>& contabilice);
    void notas();   // F12

    // `tecla` runs `accion` unless the modifiers the kind's `teclas` names are held.
    void tecla(Qt::Key tecla, const std::function<void()>& accion);
    // A read-only box of the window's own (a name, a calculated amount).
    QLineEdit* caja(const QString& nombre);
    static QString monto(const Decimal& d) { return cxp::monto(d); }
    // Shows or hides a box of `cabecera` with its label.
    void fila_visible(QWidget* caja, bool visible);
    // The sum of a column over the rows of a dataset.
    static Decimal suma(ds::ClientDataset* d, const char* campo);

protected:
    // Ends the constructor: `acceso` (when given) in place of the kind's right, the
    // document, audit line, annulled panel; `despues` runs last, only when found.
    void abra_consulta(const std::function<void()>& despues = {}, const std::function<bool()>& acceso = {});

private:
    QString* entrega_ = nullptr;
};
