#pragma once
// Customer notes (NOTAS_CLIENTES): the list of one customer's notes Tfbuscnotas, the new
// note Tfnotascliente and the note editor Tfmodnotacliente. A note may be tied to one
// receivable document of the customer, typed as prefix + number in the document box
// (the number is the last 8 characters for a sales invoice, the last 6 otherwise).
// In receivables mode (Tfdmter.notas_cartera) the list shows only type 3 notes and a new
// note is of type 3 without the document search.

#include "shell/marcos.h"

class QComboBox;

namespace notas {

// The receivable document kinds a note can name: short name, type code, number width.
struct TipoDocumento {
    const char* nombre;
    int tipo;
    int ancho;
};
extern const TipoDocumento kTiposDocumento[5];
// The kind of a short name (the last one, "ANTICIPO", for any other name).
const TipoDocumento& tipo_documento(const QString& nombre);
// The kind handed as a receivables type code ("31", "41", "77", "42"; anything else "ANTICIPO").
const TipoDocumento& tipo_por_codigo(const QString& codigo);

} // namespace notas

class Tfbuscnotas : public TMarco {
    Q_OBJECT
public:
    explicit Tfbuscnotas(QWidget* parent = nullptr);

    QString nit;
    ds::ClientDataset* CNotas;
    ds::ClientDataset* CTipos;
    kit::Grid* DBGridEh1;

    void borre();       // F3
    void modifique();   // F4, Enter
    void nueva();       // F5
};

// The note windows' frame: the note's type, customer, message, reminder and date.
class TMarcoNotaCliente : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoNotaCliente(QWidget* parent, const QString& nombre, QSize tamano);

    ds::ClientDataset* CNota;
    ds::ClientDataset* CTipos;
    kit::Form* FNota;
    QComboBox* CBTipo;
    QLineEdit* ENit;
    QLineEdit* ENombre;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

protected:
    void campos();
    void botones();
};

class Tfnotascliente : public TMarcoNotaCliente {
    Q_OBJECT
public:
    explicit Tfnotascliente(QWidget* parent = nullptr);

    QString nit;
    QComboBox* CBDocumento;
    QLineEdit* ENumero;
    QPushButton* BBuscar;

    // The document typed in ENumero looked up among the customer's receivables.
    void busque_documento();
    void abra_busqueda();

private:
    void tipo_cambiado();
    void documento_entregado();
};

class Tfmodnotacliente : public TMarcoNotaCliente {
    Q_OBJECT
public:
    explicit Tfmodnotacliente(QWidget* parent = nullptr);
};
