#pragma once
// The image viewer: one picture scaled down to fit the window's visible
// area, keeping its proportions, never enlarged, centred. The window keeps
// the size the operator gives it.

#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QRectF>

// Why a picture could not be read, in Spanish, from the reader's error. A
// file the reader could not open is asked why (it may exist and not be ours
// to read), so "no existe" is said only of a file that is not there.
QString CausaDeLecturaImagen(const QImageReader& lector, const QString& ruta);

class FrmImgNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmImgNew(QWidget* padre = nullptr);
    QString pImagen;
    // Loads pImagen (relative paths from the data folder); false when there
    // is no picture. An unreadable file is told, with Retry; no path is not.
    bool Cargar();
    const QImage& Imagen() const { return imagen_; }
    // Where the picture is drawn in a box.
    static QRectF Escalar(QSizeF imagen, QSizeF caja);
    QRectF AreaDibujo() const { return Escalar(imagen_.size(), size()); }

protected:
    void paintEvent(QPaintEvent* e) override;
    // Each activation widens and heightens the window by 10 twips (one pixel).
    bool event(QEvent* e) override;

private:
    QImage imagen_;
};
