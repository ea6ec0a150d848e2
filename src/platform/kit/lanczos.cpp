/*
 * Resizes a picture by making each output pixel a weighted mean of the source pixels around its
 * position. The weights depend only on the position along one axis, so pesos() works them out once
 * per output column and once per output row. lanczos3() applies the column set to each source row,
 * keeps the results as floats, then applies the row set to those.
 */
#include "platform/kit/lanczos.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {

constexpr double kLobulos = 3.0;

double lanczos(double x) {
    x = std::abs(x);
    // At zero the formula below would be 0/0; its limit there is 1.
    if (x < 1e-9) return 1.0;
    if (x >= kLobulos) return 0.0;
    const double px = M_PI * x;
    return kLobulos * std::sin(px) * std::sin(px / kLobulos) / (px * px);
}

// The taps of one output position: the first source index and the normalised weights.
struct Pesos {
    int primero = 0;
    std::vector<float> w;
};

std::vector<Pesos> pesos(int origen, int destino) {
    std::vector<Pesos> out(static_cast<size_t>(destino));
    const double escala = double(origen) / destino;
    const double ancho = escala > 1.0 ? escala : 1.0;   // widened when shrinking
    const double radio = kLobulos * ancho;
    for (int i = 0; i < destino; ++i) {
        // Pixel centres lie at half units, hence both halves. Shrinking 100 to 50, output 0 has
        // centre 0.5 and radius 6, so its taps run from 0 (clipped from -6) to 7.
        const double centro = (i + 0.5) * escala - 0.5;
        const int desde = std::max(0, int(std::floor(centro - radio)));
        const int hasta = std::min(origen - 1, int(std::ceil(centro + radio)));
        Pesos& p = out[size_t(i)];
        p.primero = desde;
        double suma = 0;
        for (int j = desde; j <= hasta; ++j) {
            const double w = lanczos((j - centro) / ancho);
            p.w.push_back(float(w));
            suma += w;
        }
        // Dividing by the sum keeps flat areas at their brightness, also at the borders, where
        // clipping drops taps.
        if (suma != 0)
            for (float& w : p.w) w = float(w / suma);
    }
    return out;
}

// Negative lobes can push a sum outside a byte's range; without the clamp 260 would wrap to 4.
inline uchar recorte(float v) { return uchar(std::clamp(int(std::lround(v)), 0, 255)); }

} // namespace

QImage lanczos3(const QImage& origen, QSize tamano) {
    if (origen.isNull() || tamano.width() <= 0 || tamano.height() <= 0) return {};
    const QImage src = origen.convertToFormat(QImage::Format_RGB888);
    const int w0 = src.width(), h0 = src.height(), w1 = tamano.width(), h1 = tamano.height();
    // Rows first, into floats.
    const std::vector<Pesos> ph = pesos(w0, w1);
    // Already the new width but still the old height, unrounded so that the column pass loses
    // nothing.
    std::vector<float> medio(size_t(w1) * size_t(h0) * 3);
    for (int y = 0; y < h0; ++y) {
        const uchar* fila = src.constScanLine(y);
        float* out = &medio[size_t(y) * size_t(w1) * 3];
        for (int x = 0; x < w1; ++x) {
            const Pesos& p = ph[size_t(x)];
            float r = 0, g = 0, b = 0;
            for (size_t k = 0; k < p.w.size(); ++k) {
                const uchar* px = fila + (p.primero + int(k)) * 3;
                r += p.w[k] * px[0];
                g += p.w[k] * px[1];
                b += p.w[k] * px[2];
            }
            out[x * 3] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }
    // Then columns.
    const std::vector<Pesos> pv = pesos(h0, h1);
    QImage dst(w1, h1, QImage::Format_RGB888);
    for (int y = 0; y < h1; ++y) {
        const Pesos& p = pv[size_t(y)];
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < w1; ++x) {
            float r = 0, g = 0, b = 0;
            for (size_t k = 0; k < p.w.size(); ++k) {
                // Here primero counts rows of medio, each w1 * 3 floats long.
                const float* px = &medio[(size_t(p.primero) + k) * size_t(w1) * 3 + size_t(x) * 3];
                r += p.w[k] * px[0];
                g += p.w[k] * px[1];
                b += p.w[k] * px[2];
            }
            out[x * 3] = recorte(r);
            out[x * 3 + 1] = recorte(g);
            out[x * 3 + 2] = recorte(b);
        }
    }
    return dst;
}

} // namespace kit
