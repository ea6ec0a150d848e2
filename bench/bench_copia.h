#pragma once
// A copy of a template database for a benchmark that writes: forced writes are turned off
// in it (as the tests' copies have them), so that the figures are about the program's work
// and not about the disk's flush time.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <firebird/Interface.h>

namespace bench {

// Turns forced writes off in the database file `ruta`; false when the engine refused.
inline bool escritura_asincrona(const QString& ruta) {
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    CheckStatusWrapper st(master->getStatus());
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertInt(&st, isc_dpb_force_write, 0);
    IProvider* provider = master->getDispatcher();
    const QByteArray archivo = QFile::encodeName(ruta);
    IAttachment* att = provider->attachDatabase(&st, archivo.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    bool ok = !(st.getState() & IStatus::STATE_ERRORS);
    if (ok) {
        att->detach(&st);
        ok = !(st.getState() & IStatus::STATE_ERRORS);
        if (!ok)
            att->release();
    }
    provider->release();
    dpb->dispose();
    st.dispose();
    return ok;
}

// The template `plantilla` of VELMORA_TEMPLATE_DIR copied into `dir` as `nombre`, writable,
// with forced writes off; "" when that failed.
inline QString copie_plantilla(const QTemporaryDir& dir, const char* plantilla, const char* nombre) {
    const QString ruta = dir.filePath(QString::fromLatin1(nombre));
    if (!dir.isValid()
        || !QFile::copy(QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(QString::fromLatin1(plantilla)), ruta))
        return {};
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    return escritura_asincrona(ruta) ? ruta : QString();
}

} // namespace bench
