// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra::cli {

// Every option of zeltra-cli, by its own long name: how the code names an
// option, so that a misspelt one does not compile. The option table has one
// row for each, in the order --help lists them.
enum class OptionId {
    Walzenstellung,
    Walzennummern,
    Schluesseltiefe,
    SchluesselDatei,
    SchluesselAbfragen,
    LeererSchluessel,
    EinstellungDatei,
    Verschluesseln,
    Entschluesseln,
    Endung,
    Mehrere,
    ZielOrdner,
    Pruefen,
    Ersetzen,
    Schluessel,
    Leise,
    Help,
    Version,
    Count // not an option: how many there are
};

} // namespace zeltra::cli
