#pragma once
// The operation under way ("grabar Factura de compra 0001000001", "anular la remisión
// 0001000009"), held for the operation's length: when another user's transaction makes it
// fail (a lock race lost: the engine's update conflict or deadlock), the error sink names
// it in its Spanish sentence. Worked out only when an error needs it.

#include <QString>
#include <functional>

namespace en_curso {

class Operacion {
public:
    explicit Operacion(std::function<QString()> texto);
    explicit Operacion(const QString& texto) : Operacion(std::function<QString()>([texto] { return texto; })) {}
    ~Operacion();
    Operacion(const Operacion&) = delete;
    Operacion& operator=(const Operacion&) = delete;
private:
    std::function<QString()> previa_;
};

// The innermost operation under way; empty when none.
QString actual();

} // namespace en_curso
