#!/usr/bin/python3
"""Prints, as JSON, what a PDF's catalog tells a reader: its language, whether
it is marked as tagged, whether its title is shown, the outline (level and
title of each entry, and the page each goes to), the titles in its Info
dictionary and XMP metadata, and the alternate text of each Figure of its
structure tree with its box on the page. Usage: pdf_catalog.py FILE.pdf"""

import json
import sys

import pikepdf


def main(path):
    pdf = pikepdf.open(path)
    root = pdf.Root
    pages = {page.objgen: number for number, page in enumerate(pdf.pages)}
    outline = []
    with pdf.open_outline() as tree:
        def walk(items, level):
            for item in items:
                destination = item.destination
                page = pages.get(destination[0].objgen, -1) if destination is not None else -1
                top = float(destination[3]) if destination is not None else 0.0
                outline.append({"level": level, "title": str(item.title), "page": page, "top": top})
                walk(item.children, level + 1)
        walk(tree.root, 1)
    links = []
    for number, page in enumerate(pdf.pages):
        for annotation in page.get("/Annots", []):
            if annotation.get("/Subtype") != "/Link":
                continue
            quads = [float(v) for v in annotation.get("/QuadPoints", [])]
            destination = annotation.get("/Dest")
            links.append({
                "page": number,
                "uri": str(annotation.get("/A", {}).get("/URI", "")),
                "destPage": pages.get(destination[0].objgen, -1) if destination is not None else -1,
                "destTop": float(destination[3]) if destination is not None else 0.0,
                "rect": [float(v) for v in annotation.Rect],
                "quads": [quads[i:i + 8] for i in range(0, len(quads), 8)],
            })
    figures = []
    figure_boxes = []

    def walk_structure(element, depth):
        if depth > 64 or not isinstance(element, pikepdf.Dictionary):
            return
        if element.get("/S") == "/Figure":
            figures.append(str(element.get("/Alt", "")))
            attributes = element.get("/A", {})
            box = attributes.get("/BBox", []) if isinstance(attributes, pikepdf.Dictionary) else []
            figure_boxes.append([float(v) for v in box])
        kids = element.get("/K")
        for kid in (kids if isinstance(kids, pikepdf.Array) else [kids]):
            walk_structure(kid, depth + 1)
    if "/StructTreeRoot" in root:
        walk_structure(root.StructTreeRoot, 0)
    mark_info = root.get("/MarkInfo", {})
    preferences = root.get("/ViewerPreferences", {})
    print(json.dumps({
        "lang": str(root.get("/Lang", "")),
        "marked": bool(mark_info.get("/Marked", False)),
        "displayDocTitle": bool(preferences.get("/DisplayDocTitle", False)),
        "structTree": "/StructTreeRoot" in root,
        "outline": outline,
        "infoTitle": str(pdf.docinfo.get("/Title", "")),
        "xmpTitle": str(pdf.open_metadata().get("dc:title", "")),
        "links": links,
        "figures": figures,
        "figureBoxes": figure_boxes,
    }))


if __name__ == "__main__":
    main(sys.argv[1])
