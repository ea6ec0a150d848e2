#pragma once
// Article data module.

#include "shell/fdm.h"

#include <QObject>
#include <QString>

class TfdmArt : public QObject {
    Q_OBJECT
public:
    explicit TfdmArt(QObject* parent = nullptr);
    ~TfdmArt() override;

    bool articulo_modificado = false;   // set by the article detail windows after a save
    fb::Database Compania2;             // the stock company, for stock queries

    // ---- services (filled in by this area's own code)
};

// nullptr before the module is created.
extern TfdmArt* fdmArt;
