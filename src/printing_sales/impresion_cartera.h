#pragma once
// The print windows of the receivables and payables documents of the older design: one
// document, printed once, then the window closes (also after "No se encontró el formato de
// impresión."); a key pressed while Alt alone is held does nothing; F2 prints, Esc (and F4
// where the window says so) closes, Enter does nothing; F10 prints on the type's "0000"
// format where the profile offers it. A window that mails its document has the
// "F12:Email" button (SpeedButton2, also the F12 key) running its CorreoDocumento.
//
//   Tfimprimenotadebitocar(QWidget* p)
//       : VentanaImpresionCartera(p, "Fimprimenotadebitocar", "Imprimir Nota débito", disposicion(),
//                                 {.correo = CorreoDocumento{"Nota debito No ", "-NOTA DEBITO No ", "..."}}) {
//           cree();
//       }
//
// The customer windows (receivables data module hand-offs, e-mail on the notes and the
// application):
// - Tfimprimenotadebitocar (41) and Tfimprimenotacreditocar (42) print a note from
//   IMPR_NOTADBCL / IMPR_NOTACRCL(id, 'S'/'N') and its voucher lines, both read at every
//   print, on its prefix's format ("0000" on F10, kept; "EXTR" with the foreign-currency box
//   ticked, shown when the note's rate is not 1); one header pass over every non-repeated
//   item, then the voucher lines, the header pass again on every new page.
// - Tfimprimeplicacion (43) prints an application from IMPR_APLICLIE(id), read at
//   creation: header, one detail line per applied document, final items.
// - Tfimprimeanticiposcar (45) prints an advance from IMPR_ANTICLIE(id) on one page.
// Their procedures are in db/company/sales/954_impr_cartera.sql.

#include "printing_sales/correo_documento.h"
#include "printing/ventanaimpresion.h"

#include <QCheckBox>
#include <optional>

struct OpcionesCartera {
    bool f4_cierra = true;                   // F4 closes as Esc does
    int margen = 80;                         // centring allowance on both axes
    // The document goes by e-mail (F12); its prefix column is the Disposicion's.
    std::optional<CorreoDocumento> correo;
};

class VentanaImpresionCartera : public VentanaImpresion {
    Q_OBJECT
public:
    using Opciones = OpcionesCartera;

    VentanaImpresionCartera(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d,
                            Opciones o = {});

    QPushButton* SpeedButton2 = nullptr;   // "F12:Email", only where the window mails
    std::optional<CorreoDocumento> correo;

    // The e-mail of the document.
    void SpeedButton2Click();

protected:
    // Ends the subclass's constructor: the data, the vocabulary and the window's place.
    void cree();
    bool keyPreview(QKeyEvent* e) override;

private:
    bool f4_cierra_;
    int margen_;
};

// ---------------------------------------------------------------- customer notes

// The two customer notes: one design, two documents.
class VentanaNotaCliente : public VentanaImpresionCartera {
    Q_OBJECT
public:
    QCheckBox* ckmoneda = nullptr;   // "Imprimir factura en moneda extranjera"

    void abra_datos() override;

protected:
    struct Nota {
        int tipo;
        const char* nombre;          // object name
        const char* caption;
        const char* procedimiento;   // IMPR_NOTADBCL
        const char* tabla;           // NOTAS_DEBITO_CLIENTES
        const char* campo;           // NDCL_ (columns _ID, _ANULADO, _TRM)
        QString* traspaso;
        QSize tamano;
        const char* titulo;          // job title before PREFIJO and NUMERO
        const char* titulo_documento;   // the pages' title before PREFIJO and NUMERO
        CorreoDocumento correo;
    };
    VentanaNotaCliente(QWidget* parent, const Nota& n);

    void al_crear() override;
    void secciones(std::vector<SeccionImpresion>& s) override;
    void vocabulario(Vocabulario& v) override;
    bool moneda_extranjera() const override { return ckmoneda && ckmoneda->isChecked(); }

private:
    QString tabla_, campo_, procedimiento_;
};

class Tfimprimenotadebitocar : public VentanaNotaCliente {
    Q_OBJECT
public:
    explicit Tfimprimenotadebitocar(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

class Tfimprimenotacreditocar : public VentanaNotaCliente {
    Q_OBJECT
public:
    explicit Tfimprimenotacreditocar(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

// ---------------------------------------------------------------- application and advance

class Tfimprimeplicacion : public VentanaImpresionCartera {
    Q_OBJECT
public:
    explicit Tfimprimeplicacion(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

class Tfimprimeanticiposcar : public VentanaImpresionCartera {
    Q_OBJECT
public:
    explicit Tfimprimeanticiposcar(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};
