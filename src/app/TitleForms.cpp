// The account side of the title: the form fields, sign-in, account
// creation, signing out and the saved game's summary line.
#include "app/TitleForms.h"

#include "app/TitleScene.h"
#include "persistence/SaveData.h"

#include <algorithm>
#include <cstddef>

namespace velmor {
namespace {

using Page = TitleScene::Page;
using Result = AccountStore::Result;

constexpr int kNameField = 0;
constexpr int kPasswordField = 1;
constexpr int kRepeatField = 2;

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

std::size_t leadLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

// Overwrites a password before letting it go, so it does not linger in the
// string's buffer.
void wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

} // namespace

std::vector<std::string> splitCodepoints(std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = leadLength(static_cast<unsigned char>(text[i]));
        pieces.emplace_back(text.substr(i, std::min(n, text.size() - i)));
        i += n;
    }
    return pieces;
}

bool decodePiece(std::string_view piece, std::uint32_t& codePoint) {
    // The smallest code point each length may carry; below it is an overlong form.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (piece.empty()) return false;
    const auto lead = static_cast<unsigned char>(piece[0]);
    const std::size_t n = leadLength(lead);
    if (piece.size() != n || continuation(lead) || lead >= 0xF8) return false;
    std::uint32_t value = n == 1 ? lead : n == 2 ? lead & 0x1Fu : n == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t k = 1; k < n; ++k) {
        const auto byte = static_cast<unsigned char>(piece[k]);
        if (!continuation(byte)) return false;
        value = (value << 6) | (byte & 0x3Fu);
    }
    if (value < kSmallest[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    codePoint = value;
    return true;
}

void TitleScene::editField(int index, const Input& input) {
    if (index < 0 || index >= kTitleFieldCount) return;
    std::string& field = fields[static_cast<std::size_t>(index)];

    for (std::int32_t k = 0; k < input.backspaces && !field.empty(); ++k) {
        // One character: its last byte, then back over continuation bytes.
        unsigned char removed = static_cast<unsigned char>(field.back());
        field.pop_back();
        while (continuation(removed) && !field.empty()) {
            removed = static_cast<unsigned char>(field.back());
            field.pop_back();
        }
    }

    std::size_t characters = splitCodepoints(field).size();
    for (const std::string& piece : splitCodepoints(input.text)) {
        std::uint32_t c = 0;
        if (!decodePiece(piece, c)) continue;
        if (index == kNameField) {
            if (!AccountStore::nameCharAllowed(c)) continue;
            if (characters >= kMaxNameCodePoints) break;
        } else {
            if (c < 32 || c == 127) continue;
            if (field.size() + piece.size() > kMaxPasswordBytes) break;
        }
        field += piece;
        ++characters;
    }

    // The error line goes as soon as the player starts correcting.
    if (input.backspaces > 0 || !input.text.empty()) message.clear();
}

std::string TitleScene::fieldText(int index) const {
    if (index < 0 || index >= kTitleFieldCount) return {};
    const std::string& field = fields[static_cast<std::size_t>(index)];
    if (index == kNameField) return field;
    return std::string(splitCodepoints(field).size(), '*');
}

TitleResult TitleScene::submitForm() {
    // The database may have been locked by another program when the game
    // started; signing in is the moment to try it again.
    if (accounts && !accounts->isOpen()) {
        std::string error;
        if (!accounts->reopen(error)) SDL_Log("No se pudo abrir la base de datos: %s", error.c_str());
    }
    if (!accounts || !accounts->isOpen()) {
        message = AccountStore::describe(Result::DatabaseError);
        return TitleResult::None;
    }
    const bool creating = page == Page::CreateAccount;
    if (creating && fields[kPasswordField] != fields[kRepeatField]) {
        message = "Las contraseñas no coinciden";
        wipe(fields[kRepeatField]);
        cursor = kRepeatField;
        return TitleResult::None;
    }

    Account signedIn{0, ""};
    const Result result = creating
                              ? accounts->createAccount(fields[kNameField], fields[kPasswordField], signedIn)
                              : accounts->login(fields[kNameField], fields[kPasswordField], signedIn);
    if (result == Result::Ok) {
        SDL_Log("Sesión abierta: %s", signedIn.name.c_str());
        signIn(signedIn);
        settings.sesion = signedIn.id;
        return TitleResult::SettingsChanged;
    }

    message = AccountStore::describe(result);
    if (result == Result::BadName || result == Result::NameTaken) {
        cursor = kNameField; // the passwords stay, only the name needs fixing
    } else {
        wipe(fields[kPasswordField]);
        wipe(fields[kRepeatField]);
        cursor = kPasswordField;
    }
    return TitleResult::None;
}

void TitleScene::signIn(const Account& signedIn) {
    account = signedIn;
    readSave();
    wipe(fields[kNameField]);
    wipe(fields[kPasswordField]);
    wipe(fields[kRepeatField]);
    goTo(Page::MainMenu, 0);
}

TitleResult TitleScene::signOut() {
    SDL_Log("Sesión cerrada: %s", account ? account->name.c_str() : "");
    account.reset();
    hasSave = false;
    saveUnreadable = false;
    saveSummary.clear();
    settings.sesion = 0;
    fromGame = false;
    goTo(Page::Welcome, 0);
    return TitleResult::SignedOut;
}

void TitleScene::readSave() {
    hasSave = false;
    saveUnreadable = false;
    saveSummary.clear();
    if (!accounts || !account) return;
    const SaveRead save = accounts->loadGame(account->id);
    if (save.failed()) {
        SDL_Log("No se pudo leer la partida de %s: %s", account->name.c_str(), save.error.c_str());
        saveCouldNotBeRead();
        return;
    }
    hasSave = save.found();
    if (!hasSave) return;
    SaveData data;
    std::string error;
    if (!parseSave(save.value, data, error)) return; // still a game to continue, just no summary
    if (data.endings.empty()) return;
    if (data.endings.size() >= 2)
        saveSummary = "Partida terminada: Finales A y B";
    else
        saveSummary =
            data.endings.contains("a") ? "Partida terminada: Final A" : "Partida terminada: Final B";
}

void TitleScene::saveCouldNotBeRead() {
    // Not "no save": never offer a fresh game over one that may exist.
    hasSave = true;
    saveUnreadable = true;
    saveSummary.clear();
}

} // namespace velmor
