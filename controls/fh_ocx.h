#pragma once
// Date-range picker: a list of named periods that fills a from and a to box,
// which the user may also type into. The host reads Fh_Desde, Fh_Hasta and
// PeriodoSeleccionado. Every date it writes is "dd/mm/yyyy"; "today" comes
// from an injectable clock so periods can be checked on fixed dates.

#include "vigilante_eventos.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

class FhOcx : public QWidget {
public:
    explicit FhOcx(QWidget* padre = nullptr, std::function<QDate()> reloj = {});

    QString Fh_Desde;
    QString Fh_Hasta;
    QString PeriodoSeleccionado;

    QComboBox* CmbComboFH;
    QList<QLineEdit*> txtFechas;   // 0 from ("FECHA_DESDE"), 1 to ("FECHA_HASTA")

    static const QStringList& Periodos();
    static QString Formato(const QDate& fecha);          // "dd/mm/yyyy"
    static QDate LeerFecha(const QString& texto);         // invalid when it is no date

    void FijarReloj(std::function<QDate()> reloj);
    void CmbComboFH_Click();
    // Selects a period by name (case ignored); false for a name not listed.
    bool ComboText(const QString& periodo);
    bool CargarPeriodo(const QString& periodo, const QString& fechaD, const QString& fechaH);
    void MostrarFechas();
    void txtFechas_LostFocus(int indice);
    // What Enter in a box does; false when a message was shown.
    bool EnterEnFecha(int indice);
    static QString fDiaSem(const QString& fecha);         // Sunday "1" .. Saturday "7"
    static qint16 fUltimoDiaDelMes(const QString& mes, const QString& anio);
    // 0 takes the button-face colour, handed back in the argument.
    void DefineColorFondo(QRgb& color);

private:
    QDate Hoy() const;
    std::function<QDate()> reloj_;
    VigilanteEventos eventos_;
};
