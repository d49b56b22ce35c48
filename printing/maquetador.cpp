#include "maquetador.h"

#include "conexiondatos.h"
#include "formatos.h"
#include "moneda.h"
#include "recordset.h"
#include "util_general.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace Reportes {

using Fila = QHash<QString, QVariant>; // field names upper case

namespace {

const QString kPaginas = QStringLiteral("\x01PAGINAS\x01");

QList<Fila> LeerFilas(ConexionDatos& c, const QString& consulta, const QString& seleccion, const QVariantList& valores) {
    QString sql = consulta;
    const QString filtro = seleccion.trimmed().isEmpty() ? QString("1 = 1") : "(" + seleccion + ")";
    if (sql.contains("{SELECCION}")) sql.replace("{SELECCION}", filtro);
    else if (!seleccion.trimmed().isEmpty())
        throw ErrorReporte("La consulta del reporte no admite seleccion");
    QList<Fila> filas;
    auto rs = c.AbrirRecordset(sql, valores);
    for (; !rs->Fin(); rs->Siguiente()) {
        Fila f;
        for (int i = 0; i < rs->CantidadCampos(); ++i) f.insert(rs->Campo(i).nombre.toUpper(), rs->Valor(i));
        filas << f;
    }
    return filas;
}

QString Texto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("dd/MM/yyyy HH:mm");
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().TextoSql();
    return v.toString();
}

// Running totals of the summed fields: one set per group level and one for
// the whole report (the last).
class Totales {
public:
    void Preparar(const QStringList& campos, int niveles) {
        campos_ = campos;
        sumas_ = QVector<QHash<QString, Moneda>>(niveles + 1);
    }
    void Sumar(const Fila& f) {
        for (const QString& campo : campos_) {
            const Moneda m = Moneda::DesdeVariant(f.value(campo));
            for (auto& s : sumas_) s[campo] += m;
        }
    }
    void Reiniciar(int nivel) { sumas_[nivel].clear(); }
    Moneda Valor(int nivel, const QString& campo) const { return sumas_.value(nivel).value(campo); }
    int NivelReporte() const { return int(sumas_.size()) - 1; }

private:
    QStringList campos_;
    QVector<QHash<QString, Moneda>> sumas_;
};

void CamposSumados(const Banda& b, QStringList& campos) {
    for (const Elemento& e : b.elementos)
        if (e.tipo == Elemento::Tipo::Suma && !campos.contains(e.campo.toUpper())) campos << e.campo.toUpper();
}

class Armado {
public:
    Armado(ConexionDatos& c, const QString& carpeta, const Diseno& d, const QHash<QString, QString>& formulas)
        : c_(c), carpeta_(carpeta), d_(d), formulas_(formulas) {}

    Documento Ejecutar(const QString& seleccion, const QVariantList& valores) {
        const QList<Fila> filas = LeerFilas(c_, d_.consulta, seleccion, valores);
        filas_ = &filas;
        abiertos_ = QVector<std::optional<Fila>>(d_.grupos.size());
        doc_.nombre = d_.nombre;
        doc_.filas = int(filas.size());
        QStringList campos;
        for (const Grupo& g : d_.grupos) CamposSumados(g.pie, campos);
        CamposSumados(d_.pie, campos);
        CamposSumados(d_.piePagina, campos);
        totales_.Preparar(campos, int(d_.grupos.size()));

        NuevaPagina(filas.isEmpty() ? Fila() : filas.first());
        Colocar(d_.encabezado, filas.isEmpty() ? Fila() : filas.first(), totales_.NivelReporte());
        if (filas.isEmpty() && !d_.sinDatos.isEmpty()) {
            Banda aviso;
            aviso.alto = 6;
            Elemento e;
            e.texto = d_.sinDatos;
            e.ancho = AnchoUtil();
            e.alto = 5;
            aviso.elementos << e;
            Colocar(aviso, Fila(), totales_.NivelReporte());
        }
        for (int i = 0; i < filas.size(); ++i) {
            const Fila& f = filas[i];
            const int corte = i == 0 ? 0 : PrimerCorte(filas[i - 1], f);
            if (i > 0)
                for (int g = int(d_.grupos.size()) - 1; g >= corte; --g) CerrarGrupo(g, filas[i - 1]);
            for (int g = corte; g < d_.grupos.size(); ++g) {
                totales_.Reiniciar(g);
                AbrirGrupo(g, i);
            }
            totales_.Sumar(f);
            ultima_ = f;
            Colocar(Detalle(d_, f), f, totales_.NivelReporte());
        }
        if (!filas.isEmpty())
            for (int g = int(d_.grupos.size()) - 1; g >= 0; --g) CerrarGrupo(g, filas.last());
        Colocar(d_.pie, filas.isEmpty() ? Fila() : filas.last(), totales_.NivelReporte());
        CerrarPagina();
        filas_ = nullptr;
        const QString total = QString::number(doc_.paginas.size());
        for (Pagina& p : doc_.paginas)
            for (Trazo& t : p.trazos) t.texto.replace(kPaginas, total);
        return doc_;
    }

private:
    double AnchoUtil() const { return d_.ancho - d_.margenIzquierdo - d_.margenDerecho; }
    bool Continuo() const { return d_.alto <= 0; }
    double Limite() const {
        return Continuo() ? 1e9 : d_.alto - d_.margenInferior - d_.piePagina.alto;
    }

    int PrimerCorte(const Fila& antes, const Fila& ahora) const {
        for (int g = 0; g < d_.grupos.size(); ++g) {
            const QString campo = d_.grupos[g].campo.toUpper();
            if (Texto(antes.value(campo)) != Texto(ahora.value(campo))) return g;
        }
        return int(d_.grupos.size());
    }

    void NuevaPagina(const Fila& fila) {
        Pagina p;
        p.tamano = QSizeF(d_.ancho, d_.alto);
        doc_.paginas << p;
        y_ = d_.margenSuperior;
        ColocarAqui(d_.encabezadoPagina, fila, totales_.NivelReporte(), d_.margenIzquierdo);
        // A kept-together group that runs on: its header again, marked.
        for (int g = 0; g < abiertos_.size(); ++g)
            if (abiertos_[g]) RepetirEncabezado(g, *abiertos_[g]);
    }

    // Where the content of a page starts: below the page header and the
    // headers repeated there.
    double InicioPagina() const {
        double y = d_.margenSuperior + d_.encabezadoPagina.alto;
        for (int g = 0; g < abiertos_.size(); ++g)
            if (abiertos_[g]) y += d_.grupos[g].encabezado.alto;
        return y;
    }

    void AbrirGrupo(int g, int i) {
        const Grupo& grupo = d_.grupos[g];
        const Fila& f = (*filas_)[i];
        if (grupo.juntos && !Continuo()) {
            // A group that would be cut but fits on a page of its own starts one.
            const double alto = AltoGrupo(g, i);
            const double inicio = InicioPagina();
            if (y_ + alto > Limite() && alto <= Limite() - inicio && y_ > inicio + 0.01) {
                CerrarPagina();
                NuevaPagina(f);
            }
        }
        Colocar(grupo.encabezado, f, g);
        if (grupo.juntos) abiertos_[g] = f;
    }

    void CerrarGrupo(int g, const Fila& ultima) {
        Colocar(d_.grupos[g].pie, ultima, g);
        abiertos_[g].reset();
    }

    void RepetirEncabezado(int g, const Fila& fila) {
        const Grupo& grupo = d_.grupos[g];
        if (grupo.encabezado.Vacia()) return;
        continuacion_ = grupo.continuacion;
        ColocarEn(grupo.encabezado, fila, g, d_.margenIzquierdo, y_);
        continuacion_.clear();
        bool marcado = false;
        for (const Elemento& e : grupo.encabezado.elementos)
            if (e.texto.contains("{#CONTINUA}", Qt::CaseInsensitive)) marcado = true;
        if (!marcado && !grupo.continuacion.isEmpty()) {
            Trazo t;
            t.rect = QRectF(d_.margenIzquierdo, y_, AnchoUtil(), std::min(5.0, std::max(grupo.encabezado.alto, 1.0)));
            t.texto = grupo.continuacion;
            t.alineacion = Alineacion::Derecha;
            t.fuente = d_.fuente;
            t.puntos = d_.puntos;
            t.cursiva = true;
            doc_.paginas.last().trazos << t;
        }
        y_ += grupo.encabezado.alto;
    }

    // Height of group g opened at row i: its header, its rows with the inner
    // groups' headers and footers, and its footer, subreports included.
    double AltoGrupo(int g, int i) {
        const QList<Fila>& filas = *filas_;
        const int n = int(d_.grupos.size());
        int j = i;
        while (j + 1 < filas.size() && PrimerCorte(filas[j], filas[j + 1]) > g) ++j;
        double alto = AltoBanda(d_.grupos[g].encabezado, filas[i]);
        for (int k = i; k <= j; ++k) {
            const int corte = k == i ? g + 1 : PrimerCorte(filas[k - 1], filas[k]);
            for (int h = std::max(corte, g + 1); h < n; ++h) alto += AltoBanda(d_.grupos[h].encabezado, filas[k]);
            alto += AltoBanda(Detalle(d_, filas[k]), filas[k]);
            const int sigue = k == j ? g + 1 : PrimerCorte(filas[k], filas[k + 1]);
            for (int h = n - 1; h >= std::max(sigue, g + 1); --h) alto += AltoBanda(d_.grupos[h].pie, filas[k]);
        }
        return alto + AltoBanda(d_.grupos[g].pie, filas[j]);
    }

    double AltoBanda(const Banda& b, const Fila& fila) {
        if (b.Vacia()) return 0;
        double alto = b.alto + Crecimiento(b, fila);
        for (const Elemento& e : b.elementos) {
            if (e.tipo != Elemento::Tipo::Subreporte || !Cumple(e.si, fila)) continue;
            const Diseno& sub = DisenoSubreporte(e.reporte);
            const QList<Fila>& filas = FilasSubreporte(e, fila);
            if (filas.isEmpty()) continue;
            alto += (sub.encabezado.Vacia() ? 0 : sub.encabezado.alto) + (sub.pie.Vacia() ? 0 : sub.pie.alto);
            for (const Fila& f : filas) alto += Detalle(sub, f).alto;
        }
        return alto;
    }

    void CerrarPagina() {
        Pagina& p = doc_.paginas.last();
        if (Continuo()) {
            ColocarEn(d_.piePagina, ultima_, totales_.NivelReporte(), d_.margenIzquierdo, y_);
            p.tamano.setHeight(std::max(50.0, y_ + d_.piePagina.alto + d_.margenInferior));
        } else {
            ColocarEn(d_.piePagina, ultima_, totales_.NivelReporte(), d_.margenIzquierdo,
                      d_.alto - d_.margenInferior - d_.piePagina.alto);
        }
    }

    // Height of a wrapping text in its box's width, in millimetres.
    static double AltoTexto(const Trazo& t) {
        static QImage lienzo = [] {
            QImage i(1, 1, QImage::Format_RGB32);
            i.setDotsPerMeterX(23622); // 600 dpi
            i.setDotsPerMeterY(23622);
            return i;
        }();
        QFont f(t.fuente);
        f.setPointSizeF(t.puntos);
        f.setBold(t.negrita);
        f.setItalic(t.cursiva);
        const QFontMetricsF fm(f, &lienzo);
        const double pxPorMm = 600 / 25.4;
        const QRectF r = fm.boundingRect(QRectF(0, 0, t.rect.width() * pxPorMm, 1e7),
                                         Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, t.texto);
        return r.height() / pxPorMm;
    }

    // How much a band grows so that its wrapping texts show whole: a stored
    // value is never cut, its row grows instead.
    double Crecimiento(const Banda& b, const Fila& fila) const {
        double fondo = b.alto;
        for (const Elemento& e : b.elementos) {
            if (e.tipo != Elemento::Tipo::Texto || !e.ajustar || !Cumple(e.si, fila)) continue;
            Trazo t;
            t.texto = Interpolar(e.texto, fila);
            if (t.texto.trimmed().isEmpty()) continue;
            t.rect = QRectF(0, 0, e.ancho > 0 ? e.ancho : AnchoUtil() - e.x, e.alto);
            t.fuente = d_.fuente;
            t.puntos = e.estilo.puntos > 0 ? e.estilo.puntos : d_.puntos;
            t.negrita = e.estilo.negrita;
            t.cursiva = e.estilo.cursiva;
            fondo = std::max(fondo, e.y + std::max(e.alto, AltoTexto(t)));
        }
        return fondo - b.alto;
    }

    void Colocar(const Banda& b, const Fila& fila, int nivel, double x0 = -1) {
        if (b.Vacia()) return;
        if (x0 < 0) x0 = d_.margenIzquierdo;
        if (y_ + b.alto + Crecimiento(b, fila) > Limite() && y_ > InicioPagina() + 0.01) {
            CerrarPagina();
            NuevaPagina(fila);
        }
        ColocarAqui(b, fila, nivel, x0);
    }

    void ColocarAqui(const Banda& b, const Fila& fila, int nivel, double x0) {
        const double crece = Crecimiento(b, fila);
        ColocarEn(b, fila, nivel, x0, y_);
        y_ += b.alto + crece;
        for (const Elemento& e : b.elementos)
            if (e.tipo == Elemento::Tipo::Subreporte && Cumple(e.si, fila)) Subreporte(e, fila, x0 + e.x);
    }

    void ColocarEn(const Banda& b, const Fila& fila, int nivel, double x0, double y0) {
        Pagina& p = doc_.paginas.last();
        for (const Elemento& e : b.elementos) {
            if (!Cumple(e.si, fila)) continue;
            Trazo t;
            t.rect = QRectF(x0 + e.x, y0 + e.y, e.ancho > 0 ? e.ancho : AnchoUtil() - e.x, e.alto);
            t.fuente = d_.fuente;
            t.puntos = e.estilo.puntos > 0 ? e.estilo.puntos : d_.puntos;
            t.negrita = e.estilo.negrita;
            t.cursiva = e.estilo.cursiva;
            t.alineacion = e.alineacion;
            t.grosor = e.grosor;
            t.ajustar = e.ajustar;
            switch (e.tipo) {
            case Elemento::Tipo::Texto:
                t.texto = Interpolar(e.texto, fila);
                if (t.ajustar) t.rect.setHeight(std::max(e.alto, AltoTexto(t)));
                break;
            case Elemento::Tipo::Suma:
                t.texto = Formatear(totales_.Valor(nivel, e.campo.toUpper()).TextoSql(),
                                    e.formato.isEmpty() ? QString("moneda") : e.formato);
                break;
            case Elemento::Tipo::Linea:
                t.tipo = Trazo::Tipo::Linea;
                break;
            case Elemento::Tipo::Recuadro:
                t.tipo = Trazo::Tipo::Recuadro;
                break;
            case Elemento::Tipo::Subreporte:
                continue;
            case Elemento::Tipo::Imagen:
                t.tipo = Trazo::Tipo::Imagen;
                t.imagen = fila.value(e.campo.trimmed().toUpper()).toByteArray();
                if (t.imagen.isEmpty()) continue;
                break;
            }
            p.trazos << t;
        }
    }

    // "FIELD": not empty; "FIELD=A|B": one of the values; "FIELD!=A|B": none
    // of them. "@NAME" tests a formula instead of a field.
    bool Cumple(const QString& condicion, const Fila& fila) const {
        const QString si = condicion.trimmed();
        if (si.isEmpty()) return true;
        auto valorDe = [&](const QString& nombre) {
            const QString n = nombre.trimmed().toUpper();
            return n.startsWith('@') ? formulas_.value(n.mid(1).trimmed()) : Texto(fila.value(n));
        };
        const int igual = int(si.indexOf('='));
        if (igual < 0) return !valorDe(si).trimmed().isEmpty();
        const bool negado = igual > 0 && si[igual - 1] == '!';
        const QString valor = valorDe(si.left(negado ? igual - 1 : igual)).trimmed();
        bool esta = false;
        for (const QString& v : si.mid(igual + 1).split('|'))
            if (valor.compare(v.trimmed(), Qt::CaseInsensitive) == 0) esta = true;
        return negado ? !esta : esta;
    }

    QString Interpolar(const QString& plantilla, const Fila& fila) const {
        static const QRegularExpression re(R"(\{([@#]?)([^{}:]+)(?::([^{}]*))?\})");
        QString salida;
        int desde = 0;
        for (auto it = re.globalMatch(plantilla); it.hasNext();) {
            const auto m = it.next();
            salida += plantilla.mid(desde, m.capturedStart() - desde);
            const QString clase = m.captured(1), nombre = m.captured(2).trimmed().toUpper(), formato = m.captured(3);
            if (clase == "@") {
                salida += formulas_.value(nombre);
            } else if (clase == "#") {
                if (nombre == "CONTINUA") salida += continuacion_;
                else if (nombre == "PAGINA") salida += QString::number(doc_.paginas.size());
                else if (nombre == "PAGINAS") salida += kPaginas;
                else if (nombre == "HOY") salida += QDate::currentDate().toString("dd/MM/yyyy");
            } else {
                salida += Formatear(fila.value(nombre), formato);
            }
            desde = int(m.capturedEnd());
        }
        return salida + plantilla.mid(desde);
    }

    // The detail band of a row, chosen by the layout's field when it names one.
    static const Banda& Detalle(const Diseno& d, const Fila& f) {
        return d.DetallePara(Texto(f.value(d.campoDetalle.toUpper())));
    }

    // A subreport's layout is read once per report, not once per parent row.
    const Diseno& DisenoSubreporte(const QString& nombre) {
        auto it = subreportes_.find(nombre);
        if (it == subreportes_.end()) it = subreportes_.emplace(nombre, CargarDiseno(nombre, carpeta_)).first;
        return it->second;
    }

    // A subreport's rows for a parent row, read once (measuring a kept
    // group reads them before they are printed).
    const QList<Fila>& FilasSubreporte(const Elemento& e, const Fila& fila) {
        const Diseno& sub = DisenoSubreporte(e.reporte);
        QVariantList valores;
        QStringList clave{e.reporte};
        for (const QString& p : e.parametros) {
            valores << fila.value(p.trimmed().toUpper());
            clave << Texto(valores.last());
        }
        const QString k = clave.join(QChar(0x1F));
        auto it = filasSubreportes_.find(k);
        if (it == filasSubreportes_.end()) {
            QString consulta = sub.consulta;
            consulta.replace("{SELECCION}", "1 = 1");
            it = filasSubreportes_.emplace(k, LeerFilas(c_, consulta, QString(), valores)).first;
        }
        return it->second;
    }

    void Subreporte(const Elemento& e, const Fila& fila, double x0) {
        const Diseno& sub = DisenoSubreporte(e.reporte);
        const QList<Fila> filas = FilasSubreporte(e, fila);
        if (filas.isEmpty()) return;
        QStringList campos;
        CamposSumados(sub.pie, campos);
        Totales totales;
        totales.Preparar(campos, 0);
        for (const Fila& f : filas) totales.Sumar(f);
        // The subreport's bands flow in the parent's pages.
        std::swap(totales_, totales);
        Colocar(sub.encabezado, filas.first(), totales_.NivelReporte(), x0);
        for (const Fila& f : filas) Colocar(Detalle(sub, f), f, totales_.NivelReporte(), x0);
        Colocar(sub.pie, filas.last(), totales_.NivelReporte(), x0);
        std::swap(totales_, totales);
    }

    ConexionDatos& c_;
    QString carpeta_;
    const Diseno& d_;
    QHash<QString, QString> formulas_;
    Documento doc_;
    Totales totales_;
    Fila ultima_;
    double y_ = 0;
    std::map<QString, Diseno> subreportes_; // node-based: references stay valid while nested subreports load
    std::map<QString, QList<Fila>> filasSubreportes_;
    const QList<Fila>* filas_ = nullptr;
    QVector<std::optional<Fila>> abiertos_; // header row of each kept-together group now open
    QString continuacion_;                  // {#CONTINUA} while a header is repeated
};

} // namespace

QString Documento::TextoPlano() const {
    QStringList lineas;
    for (const Pagina& p : paginas)
        for (const Trazo& t : p.trazos)
            if (t.tipo == Trazo::Tipo::Texto && !t.texto.trimmed().isEmpty()) lineas << t.texto;
    return lineas.join('\n');
}

QHash<QString, QString> LeerFormulas(const QStringList& formulas) {
    QHash<QString, QString> r;
    for (const QString& f : formulas) {
        const int igual = f.indexOf('=');
        if (igual <= 0) continue;
        const QString nombre = f.left(igual).trimmed().toUpper();
        QString valor = f.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith('\'') && valor.endsWith('\''))
            valor = valor.mid(1, valor.size() - 2).replace("''", "'");
        r.insert(nombre, valor);
    }
    return r;
}

QString Formatear(const QVariant& valor, const QString& formatoDado) {
    const QString formato = formatoDado.trimmed().toLower();
    if (formato.isEmpty()) return Texto(valor);
    if (formato == "rtf") return TextoDeRtf(Texto(valor));
    if (!valor.isValid() || valor.isNull()) return QString();
    if (formato == "moneda" || formato == "importe") {
        // A print column holds the amount as the voucher wrote it ("125000,50").
        QString regional = valor.typeId() == QMetaType::QString ? valor.toString().trimmed() : QString();
        if (regional.contains(',') && SeparadorDecimal() == ",") regional = regional.remove('.').replace(',', '.');
        else regional.clear();
        const Moneda m = regional.isEmpty() ? Moneda::DesdeVariant(valor) : Moneda::DesdeTextoOCero(regional);
        if (formato == "importe" && m.EsCero()) return QString();
        return FmtMoneda(m.TextoSql(), 2, true);
    }
    if (formato == "fecha") {
        const QDate d = FechaDeVariant(valor);
        return d.isValid() ? d.toString("dd/MM/yyyy") : Texto(valor);
    }
    if (formato == "fechahora") {
        const QDateTime d = FechaHoraDeVariant(valor);
        return d.isValid() ? d.toString("dd/MM/yyyy HH:mm") : Texto(valor);
    }
    if (formato == "entero") return QString::number(Texto(valor).trimmed().toDouble(), 'f', 0);
    static const QRegularExpression ceros("^0+$");
    if (ceros.match(formato).hasMatch())
        return QString::number(qint64(Texto(valor).trimmed().toDouble())).rightJustified(int(formato.size()), '0');
    return Texto(valor);
}

Maquetador::Maquetador(ConexionDatos& c, QString carpetaReportes) : c_(c), carpeta_(std::move(carpetaReportes)) {}

Documento Maquetador::Armar(const Diseno& diseno, const QHash<QString, QString>& formulas, const QString& seleccion,
                            const QVariantList& valores) {
    Armado a(c_, carpeta_, diseno, formulas);
    return a.Ejecutar(seleccion, valores);
}

} // namespace Reportes
