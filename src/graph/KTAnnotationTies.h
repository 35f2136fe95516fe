#pragma once
// What bound annotations follow, held by identity: a tangent or an integral by its own
// (KTRecordList), a marked point by its function's (KTFunctionIdentity), its kind and its place,
// never by an index in a list that a recalculation or a removal changes under it. The file keeps
// the positions (function slot, list index, other slot), written from the identities at every
// follow; a file's annotations and the tip's are tied from them once.

#include <cstdint>

class KTGAnnotation;
class KTGAnnotationList;
class KTGraph3;

class KTAnnotationTies
{
public:
    /// Ties a bound annotation to the object its positions name now (as a file stores them, or
    /// as a tip gives them). One naming nothing that is there stands free.
    static void Tie(KTGAnnotation& annotation, KTGraph3& graph);
    /// Brings every bound annotation to its object: the annotation of an object that is gone (a
    /// deleted tangent, a replaced integral, a function cleared or turned into another kind of
    /// curve) stands free where it is, with what it last said; the others read what their
    /// object says now, their positions written anew. `recalculated` (the graph's points were
    /// found anew): a marked point is looked for at its place, of its kind, on its function(s);
    /// one that left the view, or whose function's text does not read, waits unseen; one of a
    /// function whose text was edited is the nearest of its kind left, and stands free when
    /// there is none. An object that shows nothing (a tangent without a slope) hides its
    /// annotation too.
    static void Follow(KTGAnnotationList& annotations, KTGraph3& graph, bool recalculated);
    /// The annotation no longer follows anything: free, its anchor movable, its text as it was.
    static void Free(KTGAnnotation& annotation);
};
