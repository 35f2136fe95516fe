// Writes the example documents into examples/ and the document loader's seed corpus into
// tests/data/app/corpus/ of the repository whose folder is the one argument: documents as the
// program saves them, the note of the first placed with the mouse and the Edit Annotation dialog
// as a user places it, then damaged and foreign files made from them. scripts/write-samples.sh
// runs it; KTG300Doc.ExamplesOpenAsTheProgramSavedThem and the document fuzzer read what it writes.

#include "KTAppTestSupport.h"
#include "app/KTApplication.h"
#include "app/KTCompoundFile.h"
#include "app/KTG300View.h"
#include "graph/KTGraph3.h"
#include "platform/KTLocale.h"
#include "support/KTTestSupport.h"
#include "ui/KTAnnotateEditDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using kttest::ForeignFile;
using kttest::ForeignFiles;
using kttest::kExampleHeight;
using kttest::kExampleWidth;
using kttest::PaintView;
using kttest::ToQ;
using kttest::WriteBytes;

namespace {

/// Stops the tool when a file could not be made.
void Require(bool made, const std::filesystem::path& what)
{
    if (!made)
        throw std::runtime_error(what.string() + " could not be made");
}

struct Example
{
    const char* name;
    std::vector<const char*> equations;
    int angleSystem;
    const char* range; // the x and y limits, symmetric
};

void BuildExample(KTG300Doc& document, const Example& example)
{
    KTGraphData3& data = document.Graph().Data();
    int slot = 0;
    for (const char* equation : example.equations)
        data.Function(slot++).Data().m_equationText = equation;
    KTOptionAxes2& axes = data.m_options.m_axes;
    axes.m_angleSystem.m_value = example.angleSystem;
    data.m_options.m_autoScale.m_value = 0;
    axes.m_xMaxShowS.SetValue(example.range);
    axes.m_yMaxShowS.SetValue(example.range);
    axes.m_xMinShowS.SetValue(CString("-") + example.range);
    axes.m_yMinShowS.SetValue(CString("-") + example.range);
    document.m_windowRect = CRect(60, 60, 900, 700);
}

CPoint DeviceOf(const KTG300View& view, const KTPoint& point)
{
    return view.LogicalToDevice(view.GetDocument().Graph().Axes().GraphToDevice(point, 0, 0));
}

/// An annotation made with the mouse in annotation mode, from its box to the spot it points
/// at, then given its text and an arrow in the Edit Annotation dialog opened by a right click.
void PlaceNoteAsTheUserDoes(KTG300Doc& document, const KTPoint& box, const KTPoint& spot, const char* text)
{
    KTG300View view(document);
    view.resize(kExampleWidth, kExampleHeight);
    PaintView(view);
    view.OnAnnotationMode();
    const CPoint corner = DeviceOf(view, box);
    const CPoint target = DeviceOf(view, spot);
    view.OnLButtonDown(corner, false);
    view.OnMouseMoveAt(target);
    view.OnLButtonUp(target, false);
    PaintView(view);
    const auto previous = KTAnnotateEditDlg::SetModalHook([text](KTAnnotateEditDlg& dialog) {
        dialog.TextEdit()->setPlainText(QString::fromLatin1(text));
        dialog.AnchorRadio(1)->click(); // an arrow
        dialog.OkButton()->click();
        return dialog.result();
    });
    view.OnRButtonUp(CPoint(corner.x + 6, corner.y + 6));
    KTAnnotateEditDlg::SetModalHook(previous);
    document.m_annotations.DeselectAll();
    PaintView(view);
}

void WriteExamplesAndCorpus(const std::filesystem::path& base)
{
    std::filesystem::create_directories(base / "examples");
    std::filesystem::create_directories(base / "tests/data/app/corpus");

    const Example examples[] = {
        {"parabola-and-line", {"y=x^2-2", "y=x+1"}, 1, "5"},
        {"trigonometry", {"y=sin(x)", "y=cos(x)", "y=a sin(b x)"}, 1, "7"},
        {"inequalities", {"y>x^2-4", "y<x+2"}, 1, "6"},
    };
    std::vector<std::vector<std::uint8_t>> contents;
    for (const Example& example : examples) {
        KTG300Doc document;
        document.OnNewDocument();
        BuildExample(document, example);
        if (std::string(example.name) == "parabola-and-line") {
            // The note first: the tangent then keeps the ends a loaded tangent has until it is
            // drawn, so that the document stores again as it loads.
            PlaceNoteAsTheUserDoes(document, KTPoint(-4.5, 4.5), KTPoint(0.5, 0.5),
                                   "The area between the curves");
            KTGraphData3& data = document.Graph().Data();
            KTIntegralFunction integral;
            integral.m_first = 1;
            integral.m_second = 0;
            integral.m_hasSecond = true;
            integral.m_lowerText = "-1";
            integral.m_upperText = "2";
            integral.m_colour = 0x80E0FF;
            data.m_integrals.Add(integral, true);
            KTDerivativeFunction tangent;
            tangent.m_function = 0;
            tangent.m_xText = "1.5";
            data.m_derivatives.Add(tangent, true);
        }
        const auto path = base / "examples" / (std::string(example.name) + ".kt3");
        Require(document.OnSaveDocument(ToQ(path)), path);
        std::filesystem::copy_file(path,
                                   base / "tests/data/app/corpus" / (std::string(example.name) + ".kt3"),
                                   std::filesystem::copy_options::overwrite_existing);
        contents.push_back(document.StoreContents());
    }
    const auto corpus = base / "tests/data/app/corpus";
    const auto& sample = contents.front();
    auto write = [&](const char* name, const std::vector<std::uint8_t>& archive, bool compound) {
        std::vector<std::uint8_t> bytes = archive;
        if (compound)
            Require(KTCompoundFile::BuildCompoundFile(archive, bytes), corpus / name);
        WriteBytes(corpus / name, bytes);
    };
    write("truncated-graph.kt3", std::vector<std::uint8_t>(sample.begin(), sample.begin() + 200), true);
    // Damaged after the graph: the graph opens with what can be read of the annotations.
    write("salvaged-truncated-annotations.kt3", std::vector<std::uint8_t>(sample.begin(), sample.end() - 40),
          true);
    auto badTag = sample;
    badTag[40] = 'X'; // inside the options' tag
    write("damaged-tag.kt3", badTag, true);
    auto outerTag = sample;
    outerTag[20] ^= 0x01; // one bit of the graph's own tag
    write("damaged-graph-tag-bit.kt3", outerTag, true);
    write("damaged-cut-in-graph-tag.kt3", std::vector<std::uint8_t>(sample.begin(), sample.begin() + 23),
          true);
    // The annotation count after its tag and version, made larger than the data can hold.
    const std::string tag = "KTGAnnotationList";
    const auto at = std::search(sample.begin(), sample.end(), tag.begin(), tag.end());
    Require(at != sample.end(), "the annotation list in the example");
    auto badCount = sample;
    const auto count = static_cast<std::size_t>(at - sample.begin()) + tag.size() + 2;
    for (std::size_t i = 0; i < 4; ++i)
        badCount[count + i] = 0xF0;
    write("salvaged-damaged-count.kt3", badCount, true);
    auto listTag = sample;
    listTag[static_cast<std::size_t>(at - sample.begin()) + 4] ^= 0x20; // one letter of the list's tag
    write("salvaged-list-tag.kt3", listTag, true);
    write("salvaged-cut-after-graph.kt3",
          std::vector<std::uint8_t>(sample.begin(), sample.begin() + (at - sample.begin()) - 1), true);
    // A family as the program saves it, with the constants' stream; and that stream damaged.
    {
        KTG300Doc family;
        family.OnNewDocument();
        BuildExample(family, examples[1]);
        family.Graph().SetConstantRange("a", -2.0, 2.0, 1.0);
        family.Graph().SetConstant("a", -1.0);
        family.Graph().Data().m_family = 1;
        Require(family.OnSaveDocument(ToQ(corpus / "family-ranges.kt3")), corpus / "family-ranges.kt3");
        const auto ranges = family.StoreConstantRanges();
        const std::vector<std::uint8_t> cutRanges(ranges.begin(), ranges.begin() + 700);
        std::vector<std::uint8_t> bytes;
        Require(KTCompoundFile::BuildCompoundFile(family.StoreContents(), bytes, &cutRanges),
                corpus / "family-ranges-damaged.kt3");
        WriteBytes(corpus / "family-ranges-damaged.kt3", bytes);
    }
    // Saved by a decimal-comma user, with the record of its separators.
    {
        kttest::LocaleScope comma(',', ';');
        KTG300Doc typed;
        typed.OnNewDocument();
        typed.Graph().Data().Function(0).Data().m_equationText = "y=x^2: [-1,5; 2]";
        typed.Graph().Data().Function(1).Data().m_equationText = "x=cos(t): y=sin(t)";
        Require(typed.OnSaveDocument(ToQ(corpus / "separators-comma.kt3")), corpus / "separators-comma.kt3");
    }
    write("flat-current.kt3", sample, false);
    std::vector<std::uint8_t> compound;
    Require(KTCompoundFile::BuildCompoundFile(sample, compound), corpus / "truncated-storage.kt3");
    write("truncated-storage.kt3", std::vector<std::uint8_t>(compound.begin(), compound.begin() + 700),
          false);
    kttest::LegacyDocument legacy;
    legacy.functions[0].equation = "y=x^2";
    legacy.functions[2].equation = "y=1/x";
    legacy.functions[2].domain = "x>0";
    write("legacy-marked.kt3", kttest::WriteLegacyFile(legacy), false);
    const auto marked = kttest::WriteLegacyFile(legacy);
    write("legacy-marked-short.kt3", std::vector<std::uint8_t>(marked.begin(), marked.begin() + 112), false);
    legacy.marked = false;
    write("foreign-unmarked-older.kt3", kttest::WriteLegacyFile(legacy), false);
    for (const ForeignFile& foreign : ForeignFiles())
        write(foreign.name.c_str(), foreign.bytes, false);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REPOSITORY-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const kttest::TemporaryHome home;
    KTApplication app(argc, argv);
    KTLocale::UseCNumericLocale();
    try {
        WriteExamplesAndCorpus(root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
