#pragma once
// An accounting entry printed as the operator prints it (the entry viewer's
// "IMPRIMIR" pressed through its window, to a PDF) and read back with
// pdftotext -bbox: its columns apart, its amounts whole, its sums under
// their columns, its words legible.

#include "frm_control_diferencias.h"
#include "operador.h"
#include "texto_pdf.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QStringList>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>
#include <gtest/gtest.h>

// What one printed entry must show: one line's cells left to right (each a
// word of its own), the debit and credit sums.
struct AsientoEsperado {
    const char* nombre;
    QStringList clave;   // type, branch, number, letter
    QStringList celdas;
    QString sumaDebe, sumaHaber;
};

// Shows the entry in the viewer and prints it through its "IMPRIMIR".
inline CajasPdf ImprimirAsiento(desglose::FrmControlDiferencias& v, const QStringList& clave, const QString& pdf) {
    v.Mostrar(clave[0], clave[1], clave[2], clave[3]);
    v.elegirImpresora = [pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    v.resize(900, 600);
    v.show();
    for (int i = 0; i < 20 && !v.windowHandle()->isExposed(); ++i) QApplication::processEvents();
    QWidget* boton = v.Toolbar1->widgetForAction(v.Toolbar1->findChild<QAction*>("IMPRIMIR"));
    if (!boton) return {};
    ClicEnVentana(boton);
    QApplication::processEvents();
    v.hide();
    return LeerCajasPdf(pdf);
}

// The words of one printed line: those whose box shares the line's height.
inline QList<CajaPdf> RenglonImpreso(const CajasPdf& w, const CajaPdf& de) {
    QList<CajaPdf> r;
    for (const CajaPdf& p : w.palabras)
        if (p.pagina == de.pagina && p.y0 < de.y1 && p.y1 > de.y0) r << p;
    std::sort(r.begin(), r.end(), [](const CajaPdf& a, const CajaPdf& b) { return a.x0 < b.x0; });
    return r;
}

// The words `orden` on one line, each a word of its own, left to right with
// a gap of two points at least between neighbours.
inline void PalabrasAparte(const CajasPdf& w, const QStringList& orden) {
    ASSERT_FALSE(w.Todas(orden[0]).isEmpty()) << orden[0].toStdString() << " is not a word of its own";
    const QList<CajaPdf> renglon = RenglonImpreso(w, w.Todas(orden[0]).first());
    QList<CajaPdf> vistas;
    for (const QString& t : orden) {
        auto it = std::find_if(renglon.begin(), renglon.end(), [&](const CajaPdf& p) { return p.texto == t; });
        ASSERT_NE(it, renglon.end()) << t.toStdString() << " is not a word of its own on its line";
        vistas << *it;
    }
    for (int i = 1; i < vistas.size(); ++i)
        EXPECT_GE(vistas[i].x0 - vistas[i - 1].x1, 2.0)
            << vistas[i - 1].texto.toStdString() << " touches " << vistas[i].texto.toStdString();
}

inline void ComprobarAsientoImpreso(const CajasPdf& w, const AsientoEsperado& k) {
    ASSERT_FALSE(w.palabras.isEmpty()) << "nothing printed";
    QStringList todas;
    for (const CajaPdf& p : w.palabras) todas << p.texto;
    SCOPED_TRACE(todas.join(" ").toStdString());
    PalabrasAparte(w, {"CUENTA", "DESCRIPCION", "CHEQUE", "VENCIMIENTO", "CUOTAS", "DEBE", "HABER"});
    PalabrasAparte(w, k.celdas);
    // The sums: the title, then the debit and the credit sums apart.
    ASSERT_FALSE(w.Todas("Creditos:").isEmpty());
    const QList<CajaPdf> sumas = RenglonImpreso(w, w.Todas("Creditos:").first());
    ASSERT_GE(sumas.size(), 2);
    const CajaPdf debe = sumas[sumas.size() - 2], haber = sumas.last();
    EXPECT_EQ(debe.texto.toStdString(), k.sumaDebe.toStdString());
    EXPECT_EQ(haber.texto.toStdString(), k.sumaHaber.toStdString());
    EXPECT_GE(haber.x0 - debe.x1, 2.0) << debe.texto.toStdString() << " touches " << haber.texto.toStdString();
    // Each sum under its column: within the width its title and the lines'
    // amounts take (all of them right-aligned), on the same right edge.
    for (const auto& [suma, titulo] : {std::pair{debe, QString("DEBE")}, std::pair{haber, QString("HABER")}}) {
        SCOPED_TRACE(titulo.toStdString());
        ASSERT_FALSE(w.Todas(titulo).isEmpty());
        const CajaPdf t = w.Todas(titulo).first();
        double desde = t.x0, hasta = t.x1;
        for (const CajaPdf& p : w.palabras)
            if (p.pagina == t.pagina && p.y0 > t.y1 && p.y1 < suma.y0 && std::abs(p.x1 - t.x1) < 1) {
                desde = std::min(desde, p.x0);
                hasta = std::max(hasta, p.x1);
            }
        EXPECT_GE(suma.x0, desde - 0.5) << "the sum starts left of its column";
        EXPECT_LE(suma.x1, hasta + 0.5) << "the sum ends right of its column";
        EXPECT_NEAR(suma.x1, t.x1, 1.0) << "the sum is not on its column's right edge";
    }
    // Whole on the page, and legible: no word under 9 points (pdftotext
    // boxes a word about 1.16 times its size).
    for (const CajaPdf& p : w.palabras) {
        SCOPED_TRACE(p.texto.toStdString());
        EXPECT_GE(p.x0, 0.0);
        EXPECT_LE(p.x1, w.anchoPagina);
        EXPECT_GE(p.y1 - p.y0, 9 * 1.1) << "printed below 9 points";
    }
}
