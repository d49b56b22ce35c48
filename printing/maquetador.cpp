#include "maquetador.h"

#include "conexiondatos.h"
#include "formatos.h"
#include "fuente_sin_ligaduras.h"
#include "moneda.h"
#include "recordset.h"
#include "texto_aislado.h"
#include "util_general.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>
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
        return Continuo() ? 1e9 : d_.alto - d_.margenInferior - altoPiePagina_;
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
        altoPiePagina_ = Medir(d_.piePagina, fila, totales_.NivelReporte()).alto;
        ColocarAqui(d_.encabezadoPagina, fila, totales_.NivelReporte(), d_.margenIzquierdo);
        altoEncabezadoPagina_ = y_ - d_.margenSuperior;
        // A kept-together group that runs on: its header again, marked.
        for (int g = 0; g < abiertos_.size(); ++g)
            if (abiertos_[g]) RepetirEncabezado(g, *abiertos_[g]);
        inicioPagina_ = y_;
    }

    // Where the content of a page starts: below the page header and the
    // headers repeated there.
    double InicioPagina() const {
        double y = d_.margenSuperior + altoEncabezadoPagina_;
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
        const double alto = ColocarEn(grupo.encabezado, fila, g, d_.margenIzquierdo, y_);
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
        y_ += alto;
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
        double alto = Medir(b, fila, totales_.NivelReporte()).alto;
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
            const double alto = ColocarEn(d_.piePagina, ultima_, totales_.NivelReporte(), d_.margenIzquierdo, y_);
            p.tamano.setHeight(std::max(50.0, y_ + alto + d_.margenInferior));
        } else {
            const Medida m = Medir(d_.piePagina, ultima_, totales_.NivelReporte());
            ColocarEn(m, d_.margenIzquierdo, d_.alto - d_.margenInferior - m.alto);
        }
    }

    // A band's elements laid out for a row, relative to the band's top-left
    // corner, and the band's height.
    struct Medida {
        QList<Trazo> trazos;
        double alto = 0;
    };

    // Lays a band out. A text too long for its box wraps and grows; whatever
    // lies below it moves down by as much, and frames and lines around it
    // stretch, so the band grows instead of cutting a stored value.
    Medida Medir(const Banda& b, const Fila& fila, int nivel) const {
        Medida m;
        m.alto = b.alto;
        struct Pieza {
            Trazo t;
            double arriba, fondo, crece;
            bool estira; // frames and lines stretch with what grows inside them
        };
        QList<Pieza> piezas;
        for (const Elemento& e : b.elementos) {
            if (e.tipo == Elemento::Tipo::Subreporte || !Cumple(e.si, fila)) continue;
            Trazo t;
            t.rect = QRectF(e.x, e.y, e.ancho > 0 ? e.ancho : AnchoUtil() - e.x, e.alto);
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
            const double alto = t.tipo == Trazo::Tipo::Texto ? Disponer(t) : 0;
            piezas << Pieza{t, e.y, e.y + e.alto, std::max(0.0, alto - e.alto),
                            t.tipo == Trazo::Tipo::Linea || t.tipo == Trazo::Tipo::Recuadro};
        }
        // The grown texts by their bottoms: each moves down with those above it.
        QList<int> crecen;
        for (int i = 0; i < piezas.size(); ++i)
            if (piezas[i].crece > 0) crecen << i;
        std::stable_sort(crecen.begin(), crecen.end(), [&](int a, int b) { return piezas[a].fondo < piezas[b].fondo; });
        constexpr double kHolgura = 0.5; // mm: a box that starts this little above another's bottom is below it
        QHash<int, double> bajada;       // how far each grown text moves down
        auto desplazamiento = [&](double y) {
            double d = 0;
            for (auto it = bajada.constBegin(); it != bajada.constEnd(); ++it)
                if (piezas[it.key()].fondo <= y + kHolgura) d = std::max(d, it.value() + piezas[it.key()].crece);
            return d;
        };
        for (int i : crecen) bajada.insert(i, desplazamiento(piezas[i].arriba));
        double fondo = b.alto + desplazamiento(b.alto);
        for (int i = 0; i < piezas.size(); ++i) {
            Pieza& p = piezas[i];
            const double arriba = p.arriba + (bajada.contains(i) ? bajada.value(i) : desplazamiento(p.arriba));
            double alto = p.t.rect.height() + p.crece;
            if (p.estira) alto = p.fondo + desplazamiento(p.fondo) - arriba;
            p.t.rect.moveTop(arriba);
            p.t.rect.setHeight(alto);
            // The band holds every text laid out in lines, in its whole box.
            if (!p.t.lineas.isEmpty()) fondo = std::max(fondo, arriba + alto);
            m.trazos << p.t;
        }
        m.alto = fondo;
        return m;
    }

    static const QImage& Lienzo() {
        static const QImage lienzo = [] {
            QImage i(1, 1, QImage::Format_RGB32);
            i.setDotsPerMeterX(23622); // 600 dpi
            i.setDotsPerMeterY(23622);
            return i;
        }();
        return lienzo;
    }

    // Lays a text out in its box's width: a text that fits stays on one line
    // (as does a single word too long, an amount or a code, set smaller down
    // to half its size); any other wraps at words, or inside a word longer
    // than the line. Returns the
    // height of its lines, 0 for one line.
    static double Disponer(Trazo& t) {
        constexpr double pxPorMm = 600 / 25.4;
        const QFont f = FuenteDe(t);
        const QString texto = QString(t.texto).remove('\r');
        if (texto.trimmed().isEmpty()) return 0;
        const double ancho = t.rect.width() * pxPorMm;
        if (!t.ajustar && !texto.contains('\n')) {
            QString visible = texto; // trailing blanks take no room
            while (!visible.isEmpty() && visible.back().isSpace()) visible.chop(1);
            const double natural = QFontMetricsF(f, &Lienzo()).horizontalAdvance(visible);
            if (natural <= ancho) return 0;
            const QString palabra = texto.trimmed();
            const bool unaPalabra = std::none_of(palabra.begin(), palabra.end(), [](QChar c) { return c.isSpace(); });
            if (unaPalabra && natural * 0.5 <= ancho) {
                t.puntos *= ancho / natural * 0.98;
                return 0;
            }
        }
        t.interlinea = QFontMetricsF(f, &Lienzo()).lineSpacing() / pxPorMm;
        t.lineas.clear();
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString& parrafo : texto.split('\n')) {
            QTextLayout disposicion(parrafo, f, &Lienzo());
            disposicion.setTextOption(opcion);
            disposicion.beginLayout();
            int lineas = 0;
            for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine(), ++lineas) {
                l.setLineWidth(ancho);
                QString linea = parrafo.mid(l.textStart(), l.textLength());
                while (!linea.isEmpty() && linea.back().isSpace()) linea.chop(1);
                t.lineas << linea;
            }
            disposicion.endLayout();
            if (lineas == 0) t.lineas << QString();
        }
        return t.lineas.size() * t.interlinea;
    }

    void Colocar(const Banda& b, const Fila& fila, int nivel, double x0 = -1) {
        if (b.Vacia()) return;
        if (x0 < 0) x0 = d_.margenIzquierdo;
        Medida m = Medir(b, fila, nivel);
        if (y_ + m.alto > Limite() && y_ > inicioPagina_ + 0.01) {
            CerrarPagina();
            NuevaPagina(fila);
            m = Medir(b, fila, nivel); // its page number may have changed
        }
        ColocarAqui(b, m, fila, x0);
    }

    void ColocarAqui(const Banda& b, const Fila& fila, int nivel, double x0) {
        ColocarAqui(b, Medir(b, fila, nivel), fila, x0);
    }

    void ColocarAqui(const Banda& b, const Medida& m, const Fila& fila, double x0) {
        ColocarEn(m, x0, y_);
        y_ += m.alto;
        for (const Elemento& e : b.elementos)
            if (e.tipo == Elemento::Tipo::Subreporte && Cumple(e.si, fila)) Subreporte(e, fila, x0 + e.x);
    }

    // Places a band at (x0, y0) and returns its height.
    double ColocarEn(const Banda& b, const Fila& fila, int nivel, double x0, double y0) {
        const Medida m = Medir(b, fila, nivel);
        ColocarEn(m, x0, y0);
        return m.alto;
    }

    void ColocarEn(const Medida& m, double x0, double y0) {
        Pagina& p = doc_.paginas.last();
        for (Trazo t : m.trazos) {
            t.rect.translate(x0, y0);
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

    // A template's text for a row. A part in brackets ("[ - {LOCALIDAD}]")
    // prints only when every field in it has a value.
    QString Interpolar(const QString& plantilla, const Fila& fila) const {
        QString salida;
        int desde = 0;
        while (desde < plantilla.size()) {
            const int abre = int(plantilla.indexOf('[', desde));
            const int cierra = abre < 0 ? -1 : int(plantilla.indexOf(']', abre));
            if (cierra < 0) break;
            salida += Campos(plantilla.mid(desde, abre - desde), fila);
            bool completa = true;
            const QString parte = Campos(plantilla.mid(abre + 1, cierra - abre - 1), fila, &completa);
            if (completa) salida += parte;
            desde = cierra + 1;
        }
        return salida + Campos(plantilla.mid(desde), fila);
    }

    // Replaces the fields of a text; `completa` turns false when one is empty.
    QString Campos(const QString& plantilla, const Fila& fila, bool* completa = nullptr) const {
        static const QRegularExpression re(R"(\{([@#]?)([^{}:]+)(?::([^{}]*))?\})");
        QString salida;
        int desde = 0;
        for (auto it = re.globalMatch(plantilla); it.hasNext();) {
            const auto m = it.next();
            salida += plantilla.mid(desde, m.capturedStart() - desde);
            const QString clase = m.captured(1), nombre = m.captured(2).trimmed().toUpper(), formato = m.captured(3);
            QString valor;
            if (clase == "@") {
                valor = formulas_.value(nombre);
                if (!formato.trimmed().isEmpty()) valor = Formatear(valor, formato);
            } else if (clase == "#") {
                if (nombre == "CONTINUA") valor = continuacion_;
                else if (nombre == "PAGINA") valor = QString::number(doc_.paginas.size());
                else if (nombre == "PAGINAS") valor = kPaginas;
                else if (nombre == "HOY") valor = QDate::currentDate().toString("dd/MM/yyyy");
            } else {
                valor = Formatear(fila.value(nombre), formato);
            }
            if (completa && valor.trimmed().isEmpty()) *completa = false;
            // A stored value prints on its line, each break it holds a mark,
            // as the screens show it, and each tab a space: the page has no
            // tab stops, and every export made from it (RTF, HTML, workbook)
            // reads as it prints. A rich text keeps its paragraphs.
            if (formato.trimmed().compare("rtf", Qt::CaseInsensitive) != 0)
                valor = TextoDeUnaLinea(valor).replace(u'\t', u' ');
            salida += valor;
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
    double inicioPagina_ = 0;         // where this page's content starts
    double altoEncabezadoPagina_ = 0; // the page header as laid out on this page
    double altoPiePagina_ = 0;        // the page footer as laid out for this page's first row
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

QFont FuenteDe(const Trazo& t) {
    QFont f(t.fuente);
    f.setPointSizeF(t.puntos);
    f.setBold(t.negrita);
    f.setItalic(t.cursiva);
    return SinLigaduras(f);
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
    // A blank text is no value: a row without an amount prints nothing, not 0,00.
    if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty()) return QString();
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
