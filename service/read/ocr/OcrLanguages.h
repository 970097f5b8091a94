#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// @brief Which of the shipped OCR language models read a page, in
/// tesseract's form ("rus+ukr+eng"): named by the client, or chosen for the
/// script that the page is written in.
class OcrLanguages {
public:
    struct Parsed {
        /// None when the client named none: the script of each page decides.
        std::optional<QString> models;
        QString error;
    };

    /// The codes the service ships models for.
    [[nodiscard]] static const QStringList& shipped();
    /// Reads the form field "languages", codes joined by "+" ("eng+deu";
    /// chi-sim and chi_sim alike). An empty field names none; an unknown
    /// code is an error that lists the known ones.
    [[nodiscard]] static Parsed parse(const QString& field);
    /// The models for a script as tesseract's script detection names it
    /// ("Cyrillic", "Han"); empty for a script no shipped model reads.
    [[nodiscard]] static QString forScript(const QString& script);
    /// The models for a page whose script cannot be told: English, whose
    /// confidence drops clearly on a script it cannot read.
    [[nodiscard]] static QString whenUnsure();
    /// The models of each script but Latin, one entry each: what is tried in
    /// turn when English cannot read a page.
    [[nodiscard]] static const QStringList& otherScripts();
};
