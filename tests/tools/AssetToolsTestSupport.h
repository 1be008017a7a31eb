#pragma once
// What the tool tests share: the tools' two streams caught in temporary files,
// and a small art folder.
#include "support/TestSupport.h"
#include "tools/AssetTools.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor::test {

// Two temporary files handed to a tool as its streams, read back as text.
class CapturedStreams {
public:
    CapturedStreams() : out_(std::tmpfile()), err_(std::tmpfile()) {}
    ~CapturedStreams() {
        if (out_) std::fclose(out_);
        if (err_) std::fclose(err_);
    }
    CapturedStreams(const CapturedStreams&) = delete;
    CapturedStreams& operator=(const CapturedStreams&) = delete;

    ToolStreams streams() const { return ToolStreams{out_, err_}; }
    std::string out() const { return read(out_); }
    std::string err() const { return read(err_); }

private:
    static std::string read(std::FILE* file) {
        std::string text;
        if (!file) return text;
        std::fflush(file);
        std::rewind(file);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        return text;
    }
    std::FILE* out_;
    std::FILE* err_;
};

// The text cut at its newlines; a final newline adds no empty line.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(text.substr(start));
            break;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Three colours and two sprite files in tempDir()/<name>: "fuego" (3 x 2,
// animations base of two frames and apagado of one, variant fuego_azul
// turning R into B) and "roca" (2 x 2, one animation of one frame).
inline std::filesystem::path writeSmallArt(const std::string& name) {
    writeFile(name + "/palette.pal", "R ff2010\nB 1040ff\nK 101010\n");
    writeFile(name + "/sprites/fuego.spr", "sprite fuego 3x2\n"
                                           "anim base 100ms loop\n"
                                           "frame\n"
                                           "R.K\n"
                                           ".RB\n"
                                           "frame\n"
                                           "KR.\n"
                                           "B.R\n"
                                           "end\n"
                                           "anim apagado 100ms once\n"
                                           "frame\n"
                                           "K.K\n"
                                           ".R.\n"
                                           "end\n"
                                           "palette-swap fuego_azul R=B\n");
    writeFile(name + "/sprites/piedras/roca.spr", "sprite roca 2x2\n"
                                                  "anim base 100ms loop\n"
                                                  "frame\n"
                                                  "KK\n"
                                                  "K.\n"
                                                  "end\n");
    return tempDir() / name;
}

} // namespace velmor::test
