// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts of the programs that several suites expect, each written once. They
// are the texts a person sees, so they are spelt out here rather than taken
// from the code under test.
namespace zeltra::test::texts {

constexpr const char* WRONG_KEY = "Walzenstellung oder Schlüssel sind falsch";
constexpr const char* ENCRYPT_CAPTION = "Verschlüsselung Starten";
constexpr const char* DECRYPT_CAPTION = "Entschlüsselung Starten";
constexpr const char* RUNNING_CAPTION = "Schlüsselung läuft";
constexpr const char* SOURCE_UNDEFINED = "Die Eingabedatei ist nicht definiert";
constexpr const char* TARGET_UNDEFINED = "Die Ausgabedatei ist nicht definiert";
// The question at the end about a changed decrypted file (%1) whose zlt file
// (%2) is still the one it came from.
constexpr const char* REENCRYPT_QUESTION = "Die Datei „%1“ wurde nach dem Entschlüsseln geändert. Sollen die "
                                           "Änderungen wieder in „%2“ verschlüsselt werden?";
// The question before a file (%1) is replaced by the decrypted zlt file
// (%2), or by the encrypted source (%2).
constexpr const char* REPLACE_BY_DECRYPTED = "Die Datei „%1“ existiert bereits. Soll sie durch die entschlüsselte "
                                             "Fassung der zlt-Datei „%2“ ersetzt werden?";
constexpr const char* REPLACE_BY_ENCRYPTED = "Die Datei „%1“ existiert bereits. Soll sie durch die verschlüsselte "
                                             "Fassung von „%2“ ersetzt werden?";

} // namespace zeltra::test::texts
