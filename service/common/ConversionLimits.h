#pragma once

#include <chrono>
#include <cstdint>

/// Bounds that keep one conversion's time and memory in proportion.
namespace ConversionLimits {
/// Text, Markdown: about 1000 pages of body text, more than the longest PDF read.
inline constexpr std::int64_t kMaxTextBytes = 4 * 1024 * 1024;
/// Web pages carry much markup around their text.
inline constexpr std::int64_t kMaxHtmlBytes = 16 * 1024 * 1024;
/// Pages of an uploaded PDF: a long book. The arced PDF has two to four
/// times as many and is written page by page, so its length costs time, not memory.
inline constexpr int kMaxPdfPages = 600;
/// 50 megapixels: a phone photo of a page is 12.
inline constexpr std::int64_t kMaxPicturePixels = 50'000'000;
inline constexpr int kMaxPictureFrames = 30;
/// Time OCR may spend on one page of a picture.
inline constexpr int kOcrPageDeadlineMs = 90'000;
/// Time OCR may spend on the scanned pages of one PDF, on average per page
/// (one core reads a 300 dpi page in about 2.5 s; several share a long scan).
inline constexpr std::chrono::milliseconds kOcrPageBudget{8'000};
/// Word, OpenDocument and EPUB files are ZIP containers. A book holds a few
/// hundred entries; the XML of a 1000-page document is about 20 MB. Only the
/// entries read count towards the total, each read under its own cap.
inline constexpr std::int64_t kMaxZipEntries = 10'000;
inline constexpr std::int64_t kMaxZipEntryBytes = 48 * 1024 * 1024;
inline constexpr std::int64_t kMaxZipTotalBytes = 96 * 1024 * 1024;
/// Text read from any kind of document, notes included: four times the
/// longest book read, as much as the plain text cap lets through.
inline constexpr std::int64_t kMaxTextCharacters = 4 * 1024 * 1024;
/// Blocks (paragraphs, headings, items, rows) of one document: a 600-page
/// book has about 25,000.
inline constexpr std::int64_t kMaxTextBlocks = 250'000;
/// Memory the parsed markup of one conversion may hold at once: the tree of
/// a 1000-page document's XML takes about a tenth of it.
inline constexpr std::int64_t kMaxMarkupBytes = 768 * 1024 * 1024;
/// Elements nested inside each other: far beyond any real page, well within
/// the worker's stack.
inline constexpr int kMaxMarkupDepth = 1024;
/// The greatest number a list may start at: lists in documents count items,
/// and a damaged one must not run its counter past the integers.
inline constexpr int kMaxListStart = 1'000'000;
/// The app waits five minutes for an answer; work past that is wasted.
inline constexpr std::chrono::milliseconds kConversionTimeBudget{270'000};
}
