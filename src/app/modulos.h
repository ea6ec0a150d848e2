#pragma once
// The program block's data modules in their fixed order, created by the program and by
// the tests' sessions alike. Each module wires its own links into the shell when it is
// created (the stock company's connection, the buffer of suggested quantities).

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class Modulos {
public:
    // Creates the main data module, the production and import modules, runs
    // `tras_los_primeros` (the program's skin and splash box), then the modules of
    // purchasing, sales, third parties, articles, inventory, accounting, payables, treasury
    // and receivables.
    explicit Modulos(const std::function<void()>& tras_los_primeros = {});
    // Releases them in the reverse order.
    ~Modulos();
    // Releases the modules of every Modulos still alive, in the reverse order (the object
    // itself stays, empty); returns how many there were. The test runner calls it between
    // cases, for the modules of a session a case left behind.
    static int libere_todos();
    Modulos(const Modulos&) = delete;
    Modulos& operator=(const Modulos&) = delete;

private:
    void libere();   // the modules, in the reverse order
    std::vector<std::unique_ptr<QObject>> modulos_;
};
