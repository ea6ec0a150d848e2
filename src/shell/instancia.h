#pragma once
// The global instance of a data module (`fdm`, `fdmArt`, …): a member of the module that
// points the global at the module while it lives, unless another one already holds it.
//
//   extern Tfdmcmp* fdmcmp;
//   class Tfdmcmp : public QObject {
//       …
//       Instancia<Tfdmcmp> instancia_{this, fdmcmp};
//   };

template <class T>
class Instancia {
public:
    Instancia(T* modulo, T*& global) : modulo_(modulo), global_(global) {
        if (!global_) global_ = modulo_;
    }
    ~Instancia() {
        if (global_ == modulo_) global_ = nullptr;
    }
    Instancia(const Instancia&) = delete;
    Instancia& operator=(const Instancia&) = delete;

private:
    T* modulo_;
    T*& global_;
};
