/*
 * Creates the program's data modules in a fixed sequence and destroys them from last to first.
 * Each Modulos owns its modules and is entered in a static list, through which libere_todos() can
 * empty the ones still alive without destroying the objects themselves.
 */
#include "app/modulos.h"

#include "accounting/fdmbnc.h"
#include "accounting/fdmcja.h"
#include "accounting/fdmcnt.h"
#include "accounting/fdmcxp.h"
#include "inventory/fdminv.h"
#include "inventory/fdmpro.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/fdmimport.h"
#include "sales/fdmcar.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"

#include <algorithm>

namespace {
// Every Modulos alive.
std::vector<Modulos*>& vivos() {
    static std::vector<Modulos*> v;
    return v;
}
} // namespace

Modulos::Modulos(const std::function<void()>& tras_los_primeros) {
    modulos_.emplace_back(new Tfdm);
    modulos_.emplace_back(new Tfdmpro);
    modulos_.emplace_back(new Tfdmimport);
    if (tras_los_primeros)
        tras_los_primeros();
    modulos_.emplace_back(new Tfdmcmp);
    modulos_.emplace_back(new Tfdmfact);
    modulos_.emplace_back(new Tfdmter);
    modulos_.emplace_back(new TfdmArt);
    modulos_.emplace_back(new TfdmInv);
    modulos_.emplace_back(new Tfdmcnt);
    modulos_.emplace_back(new Tfdmcxp);
    modulos_.emplace_back(new Tfdmcja);
    modulos_.emplace_back(new Tfdmcar);
    modulos_.emplace_back(new Tfdmbnc);
    // Registered last, so libere_todos() cannot meet an object whose modules are only partly
    // created.
    vivos().push_back(this);
}

Modulos::~Modulos() {
    libere();
    std::erase(vivos(), this);
}

void Modulos::libere() {
    // Popped one at a time from the back because clearing a vector does not promise the order in
    // which its elements are destroyed.
    while (!modulos_.empty())
        modulos_.pop_back();
}

int Modulos::libere_todos() {
    int n = 0;
    // Counts the Modulos that still held modules, not the modules; a second call straight after
    // returns 0.
    for (Modulos* m : vivos())
        if (!m->modulos_.empty()) {
            ++n;
            m->libere();
        }
    return n;
}
