#pragma once
// Console reporter that prints, after the table, each engine's ratio of the
// program's path to the bare statements. Benchmarks are named
// "<bare prefix>/<engine>[/...]" and "<other>/<engine>[/...]". A case
// repeated by the runner counts by its median; a case registered several
// times (so that the bare side and the program alternate) by the median of
// its runs.

#include "mediana.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class InformeCociente : public benchmark::ConsoleReporter {
public:
    // etiqueta: how the program's side is named in the line; objetivo: the
    // ratio aimed at; sufijo: text added after the times (units, counts).
    InformeCociente(std::string prefijoDirecto, std::string etiqueta, double objetivo, std::string unidad,
                    std::string sufijo = std::string())
        : ConsoleReporter(OO_Tabular), prefijoDirecto_(std::move(prefijoDirecto)), etiqueta_(std::move(etiqueta)),
          objetivo_(objetivo), unidad_(std::move(unidad)), sufijo_(std::move(sufijo)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Repeated cases count by their median.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            const std::string nombre = r.run_name.str();
            const auto a = nombre.find('/');
            if (a == std::string::npos) continue;
            // The engine and the sizes, without the runner's own settings
            // ("iterations:5", "real_time").
            std::string motor;
            for (std::size_t p = a + 1; p <= nombre.size();) {
                const auto b = std::min(nombre.find('/', p), nombre.size());
                const std::string parte = nombre.substr(p, b - p);
                if (!parte.empty() && parte.find(':') == std::string::npos && parte != "real_time")
                    motor += (motor.empty() ? "" : "/") + parte;
                p = b + 1;
            }
            const bool directo = nombre.rfind(prefijoDirecto_, 0) == 0;
            if (r.run_type == Run::RT_Aggregate) {
                (directo ? directo_ : programa_)[motor] = r.GetAdjustedRealTime();
                medianas_.insert((directo ? "d" : "p") + motor);
            } else if (!medianas_.count((directo ? "d" : "p") + motor)) {
                auto& serie = (directo ? seriesDirecto_ : seriesPrograma_)[motor];
                serie.push_back(r.GetAdjustedRealTime());
                (directo ? directo_ : programa_)[motor] = Mediana(serie);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [motor, t] : programa_) {
            auto it = directo_.find(motor);
            if (it != directo_.end() && it->second > 0)
                std::printf("Cociente %s: %.2f (%s %.1f %s / directo %.1f %s%s, objetivo <= %.2f)\n", motor.c_str(),
                            t / it->second, etiqueta_.c_str(), t, unidad_.c_str(), it->second, unidad_.c_str(),
                            sufijo_.c_str(), objetivo_);
        }
    }

protected:
    const std::map<std::string, double>& Directo() const { return directo_; }
    const std::map<std::string, double>& Programa() const { return programa_; }

private:
    std::string prefijoDirecto_, etiqueta_;
    double objetivo_;
    std::string unidad_, sufijo_;
    std::map<std::string, double> directo_, programa_;
    std::map<std::string, std::vector<double>> seriesDirecto_, seriesPrograma_;
    std::set<std::string> medianas_; // cases the runner gave a median of its own
};
