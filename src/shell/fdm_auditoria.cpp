// Audit rows, annulment reasons, amounts in words, the printer map and the spreadsheet
// export.

#include "shell/fdm.h"

#include "platform/kit/dialogs.h"
#include "shell/consulta_documento.h"
#include "shell/montos_letras.h"
#include "shell/principal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <xlsxwriter.h>

// Entering writes type 198 and leaving writes 199, both with document id 0 because no document is
// concerned; modulo goes into audi_cod.
void Tfdm::grabe_auditoria(bool entrando) {
    Velmora.exec(QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod) values (?, 0, 'I', ?)"),
                 {entrando ? 198 : 199, modulo});
}

// Uses the oldest annulment row of the document. With motive name "Devuelto", reason "Error" and
// user "ANA" the result is "Devuelto:Error. Anulado por:ANA"; without a motive name the first part
// drops out, and without a reason too the default sentence precedes the user. With no row at all,
// the default sentence comes back with no user after it.
QString Tfdm::razon_anulacion(int tipo, int id) {
    const QString sin = QStringLiteral("Sin explicación del usuario. Anulado por:");
    fb::Statement st(Velmora, QStringLiteral("select audi_razon, audi_usuario, audi_motivo from auditoria "
                                             "where tido_cod = ? and audi_iddoc = ? and audi_oper = 'A' "
                                             "order by audi_id"));
    st.bind(0, tipo);
    st.bind(1, id);
    st.execute();
    if (!st.next())
        return sin;
    const QString razon = st.value(0).toString();
    const QString usuario_ = st.value(1).toString();
    const fb::Value motivo = st.value(2);
    st.close();
    if (!motivo.isNull()) {
        const QString nombre =
            Velmora.scalar(QStringLiteral("select moan_nom from motivo_anulacion where moan_id = ?"), {motivo})
                .toString();
        // A motive id without a name in motivo_anulacion falls through to the plain reason below.
        if (!nombre.isEmpty())
            return nombre + u':' + razon + QStringLiteral(". Anulado por:") + usuario_;
    }
    if (!razon.isEmpty())
        return razon + QStringLiteral(". Anulado por:") + usuario_;
    return sin + usuario_;
}

QString Tfdm::linea_registro(int tipo, int id) {
    return consulta::linea_registro(tipo, id, false);
}

QString Tfdm::numero_a_letras(Decimal monto) {
    // Zero and negative amounts give an empty text before any setting is read.
    if (monto <= Decimal(0))
        return {};
    const QString g = QStringLiteral("GENERAL");
    const QString moneda = configuracion(g, g, QStringLiteral("NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS"));
    const QString fraccion = configuracion(g, g, QStringLiteral("FRACCION DE MONEDA EN MONTOS EN LETRAS"));
    const QString final_ = configuracion(g, g, QStringLiteral("FINAL DE LA CADENA DE MONTOS EN LETRAS"));
    bool fuera = false;
    const QString texto = montos::numero_a_letras(monto, moneda, fraccion, final_, &fuera);
    // An amount out of range is reported in a box, not thrown, so the caller still receives
    // whatever text the conversion returned.
    if (fuera)
        ENoManejada(this, ErrorConversion(QStringLiteral("El monto %1 es demasiado grande para escribirlo en letras")
                                              .arg(monto.toString())));
    return texto;
}

QString Tfdm::nombre_impresora(const QString& logico) {
    const QString ruta = Tfprincipal::Diraplicacion() + QStringLiteral("/impresoras.cfg");
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        kit::dialogs::error(QStringLiteral("Error abriendo el archivo") + ruta);
        return {};
    }
    const QByteArray bytes = f.readAll();
    // Written by hand on either system: UTF-8, or Latin-1 when it is not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString contenido = utf8.decode(bytes);
    // hasError tells something only after the decode above: a byte F1, which is ñ in Latin-1,
    // followed by a plain letter sets it. Latin-1 gives every byte a character, so the second
    // reading cannot fail.
    if (utf8.hasError())
        contenido = QString::fromLatin1(bytes);
    return montos::impresora_de(contenido, logico);
}

// Row 0 takes the field names and the records follow from row 1, every cell written as text,
// numbers and dates included. A relative name is placed beside the program, not in the current
// directory.
void Tfdm::archivo_excel(const QString& archivo, ds::ClientDataset& dataset) {
    const QString destino = QFileInfo(archivo).isAbsolute()
                              ? archivo
                              : QCoreApplication::applicationDirPath() + QLatin1Char('/') + archivo;
    if (QFile::exists(destino))
        QFile::remove(destino);

    lxw_workbook* libro = workbook_new(QFile::encodeName(destino).constData());
    if (!libro)
        throw ErrorConversion(QStringLiteral("No se pudo crear el archivo ") + destino);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "None");
    const int columnas = dataset.fieldCount();
    // Column widths start at 8 and grow to the longest text plus 2, up to 60: a text of 20
    // characters asks for 22, one of 70 gets 60.
    std::vector<int> anchos(size_t(columnas), 8);
    auto escriba = [&](lxw_row_t fila, int col, const QString& texto) {
        worksheet_write_string(hoja, fila, lxw_col_t(col), texto.toUtf8().constData(), nullptr);
        anchos[size_t(col)] = std::max(anchos[size_t(col)], std::min(int(texto.size()) + 2, 60));
    };
    for (int c = 0; c < columnas; ++c)
        escriba(0, c, dataset.field(c).name());

    // The loop below moves the dataset's own cursor, so the current record is remembered to return
    // to it afterwards.
    const ds::ClientDataset::Bookmark marca = dataset.bookmark();
    lxw_row_t fila = 1;
    dataset.first();
    while (!dataset.eof()) {
        for (int c = 0; c < columnas; ++c)
            escriba(fila, c, dataset.field(c).asString());
        ++fila;
        dataset.next();
    }
    if (marca && dataset.bookmarkValid(marca))
        dataset.gotoBookmark(marca);

    // Widths are set last because they are known only once every row has been written.
    for (int c = 0; c < columnas; ++c)
        worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), anchos[size_t(c)], nullptr);
    // The library writes the file at this call, so a bad path or a full disk shows up here and not
    // at workbook_new. It also frees the workbook, so libro and hoja must not be used afterwards.
    const lxw_error r = workbook_close(libro);
    if (r != LXW_NO_ERROR)
        throw ErrorConversion(QStringLiteral("No se pudo grabar el archivo %1: %2")
                                  .arg(destino, QString::fromUtf8(lxw_strerror(r))));
}
