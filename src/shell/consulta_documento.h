#pragma once
// What every consultation of one saved document shows and does, whatever its subsystem:
// the red annulled panel with the reason, and the document's accounting voucher opened in
// the voucher editor (by class name) for a user with the right to edit vouchers (an
// annulled document without one is never posted from a consultation), the "Registro: "
// line.

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QWidget;

namespace consulta {

// The red of the annulled panels: a red dark enough for their white text to read (pure
// red keeps 4:1, below what text needs).
inline const char* const kRojoAnulado = "#b00000";

// The red panel of an annulled document, hidden: "ANULADO" and the reason label (`razon`,
// objectName "LRazon"). The caller places it.
QFrame* panel_anulado(QWidget* dueno, QLabel*& razon);
// A row of the header's labelled boxes with the annulled panel beside them, its reason
// wrapping in a narrow column so the boxes keep their room (a supplier's name whole where
// the window holds it).
QHBoxLayout* junto_al_panel(QLayout* cabecera, QFrame* panel);

// The accounting voucher of the document (ENCO_TIPOREF, ENCO_IDREF). None: false, nothing
// done. One: with ("CONTABILIDAD", 31) for the current user its ENCO_CONSEC goes into
// Tfdmcnt.consecutivo_comprobante and "Tfedtmovimien" opens; without it the refusal. True.
bool abra_comprobante(int tipo, int id, QWidget* dueno);

// F11 of a consultation, up to the posting: the document's voucher opened
// (abra_comprobante), or, the document having none, an annulled document refused: its
// `campo_anulado` ("FACO_ANULADO") of `tabla` on the row whose `campo_id` is `id` read as
// the database holds it now (a consultation opened before the document was annulled
// elsewhere shows it live), "S": "No se contabiliza un documento anulado." and nothing
// posted. True when F11 ends here; false: the caller posts the document now. The names
// are the caller's constants; the id is bound.
bool comprobante_o_anulado(int tipo, int id, const QString& tabla, const QString& campo_id,
                           const QString& campo_anulado, QWidget* dueno);

// "Registro: " + date, time and user of the document's latest insert audit row (nothing
// after the blank when there is none); with `con_modificaciones` the latest insert or
// update row (a document edited after it was written). Tfdm::linea_registro is the first.
QString linea_registro(int tipo, int id, bool con_modificaciones);

} // namespace consulta
