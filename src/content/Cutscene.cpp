/*
 * Turns the lines of a cutscene file into panels in one pass, holding a single panel open between
 * "vineta" and "end". Picture and caption statements are stored as text; the rest go through
 * readNumbers and then applyNumbers, which checks count and range. Problems are collected while
 * reading goes on, and the result reaches the caller only if this call added no error.
 */
#include "content/Cutscene.h"

#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <algorithm>

namespace velmor {

namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kSpaces = " \t\r\v\f";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Whitespace-separated numbers; false at the first token that is not one.
bool readNumbers(std::string_view text, std::vector<float>& numbers) {
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(kSpaces, at);
        if (at == std::string_view::npos) return true;
        const std::size_t end = std::min(text.find_first_of(kSpaces, at), text.size());
        float value = 0;
        if (!parseNumber(text.substr(at, end - at), value)) return false;
        numbers.push_back(value);
        at = end;
    }
}

// Sets the member a number statement names; false for an unknown keyword, a
// wrong count or a value out of range.
bool applyNumbers(std::string_view keyword, const std::vector<float>& numbers, CutscenePanel& panel,
                  bool& hasDuration) {
    // Zero is refused here but accepted for rain and lightning, where it means none.
    if (keyword == "duracion" && numbers.size() == 1 && numbers[0] > 0) {
        panel.duracion = numbers[0];
        hasDuration = true;
        return true;
    }
    if (keyword == "paneo" && numbers.size() == 4) {
        for (std::size_t i = 0; i < 4; ++i) panel.paneo[i] = numbers[i];
        return true;
    }
    // Checked as a float first: the conversion stays defined and the scene
    // never draws an absurd number of streaks.
    if (keyword == "lluvia" && numbers.size() == 1 && numbers[0] >= 0 && numbers[0] <= kMaxRainStreaks) {
        // Fractions are cut off: "lluvia 2.7" gives 2 streaks.
        panel.lluvia = static_cast<int>(numbers[0]);
        return true;
    }
    if (keyword == "relampagos" && numbers.size() == 1 && numbers[0] >= 0) {
        panel.relampagos = numbers[0];
        return true;
    }
    return false;
}

} // namespace

bool parseCutscene(const std::vector<std::string>& lines, std::string_view displayName, Cutscene& out,
                   std::vector<std::string>& errors) {
    const std::size_t errorsBefore = errors.size();
    Cutscene local;
    CutscenePanel panel;
    bool open = false;
    bool hasImage = false;
    bool hasDuration = false;

    // Takes the zero-based line index and reports it counted from 1; the column is always 1.
    const auto report = [&](std::size_t index, const std::string& message) {
        errors.push_back(formatError(displayName, static_cast<std::int32_t>(index + 1), 1, message));
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // A '#' ends the line wherever it stands, even inside a caption, so "texto uno # dos"
        // keeps only "uno".
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;

        // Only a blank ends the keyword: "duracion\t2" is one unknown word.
        const std::size_t blank = line.find(' ');
        const std::string_view keyword = line.substr(0, blank);
        const std::string_view argument =
            blank == std::string_view::npos ? std::string_view() : trimmed(line.substr(blank + 1));

        if (keyword == "vineta") {
            // The unfinished panel is dropped, and the error already makes the whole parse fail.
            if (open) report(i, "falta 'end' antes de otra 'vineta'");
            panel = CutscenePanel{};
            panel.line = static_cast<int>(i + 1);
            open = true;
            hasImage = false;
            hasDuration = false;
            continue;
        }
        if (!open) {
            report(i, "'" + std::string(keyword) + "' fuera de una viñeta (empieza con 'vineta')");
            continue;
        }
        if (keyword == "end") {
            if (!hasImage) report(i, "la viñeta no tiene 'imagen'");
            if (!hasDuration) report(i, "la viñeta no tiene 'duracion'");
            // An incomplete panel is stored too, but the errors just reported keep local from
            // reaching out.
            local.panels.push_back(std::move(panel));
            panel = CutscenePanel{};
            open = false;
        } else if (keyword == "imagen") {
            panel.imagen = argument;
            // A repeated "imagen" replaces the earlier one, so an empty repeat makes the panel
            // count as having no picture.
            hasImage = !argument.empty();
        } else if (keyword == "texto") {
            panel.texto = argument;
        } else {
            std::vector<float> numbers;
            if (!readNumbers(argument, numbers)) {
                report(i, "'" + std::string(keyword) + "' necesita números");
            } else if (!applyNumbers(keyword, numbers, panel, hasDuration)) {
                report(i, "clave desconocida o valor inválido: '" + std::string(line) +
                              "' (se admite imagen, texto, duracion <s>, paneo <x0> <y0> <x1> <y1>, "
                              "lluvia <gotas>, relampagos <s>)");
            }
        }
    }
    // The test for no lines keeps the unsigned size() - 1 from wrapping around.
    if (open) report(lines.empty() ? 0 : lines.size() - 1, "falta 'end' al final");
    // Given only when nothing else was reported: a file of blanks and comments gets it, one with
    // an unclosed panel does not.
    if (local.panels.empty() && errors.size() == errorsBefore)
        errors.push_back(std::string(displayName) + ": la cinemática no tiene ninguna viñeta");

    // Compared with the count on entry, since errors may already hold lines from earlier work.
    if (errors.size() != errorsBefore) return false;
    out = std::move(local);
    return true;
}

} // namespace velmor
