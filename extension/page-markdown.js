// Runs in the clipped page: its address, title and main content as Markdown. The value of the last
// expression is what the extension receives.
"use strict";

(() => {
  const skipped = new Set([
    "SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "SVG", "CANVAS", "IFRAME", "OBJECT", "EMBED",
    "BUTTON", "INPUT", "SELECT", "TEXTAREA", "FORM", "DIALOG",
  ]);
  const outsideMain = new Set(["NAV", "ASIDE", "FOOTER", "HEADER"]);
  const blocks = new Set([
    "P", "DIV", "SECTION", "ARTICLE", "MAIN", "FIGURE", "FIGCAPTION", "DETAILS", "SUMMARY", "DL", "DT", "DD",
    "ADDRESS", "CENTER",
  ]);

  const root = document.querySelector("article") || document.querySelector("main, [role=main]") || document.body;

  function isHidden(element) {
    if (element.hidden || element.getAttribute("aria-hidden") === "true") return true;
    const style = element.ownerDocument.defaultView.getComputedStyle(element);
    return style.display === "none" || style.visibility === "hidden";
  }

  function absolute(url) {
    try {
      return new URL(url, document.baseURI).href;
    } catch (error) {
      return url;
    }
  }

  function inline(node) {
    let out = "";
    for (const child of node.childNodes) out += inlineNode(child);
    return out;
  }

  function inlineNode(node) {
    if (node.nodeType === Node.TEXT_NODE) return node.textContent.replace(/\s+/g, " ");
    if (node.nodeType !== Node.ELEMENT_NODE || skipped.has(node.tagName) || isHidden(node)) return "";
    const text = () => inline(node).trim();
    switch (node.tagName) {
      case "BR": return "\n";
      case "STRONG": case "B": { const t = text(); return t ? "**" + t + "**" : ""; }
      case "EM": case "I": { const t = text(); return t ? "*" + t + "*" : ""; }
      case "DEL": case "S": { const t = text(); return t ? "~~" + t + "~~" : ""; }
      case "CODE": { const t = node.textContent; return t ? "`" + t.replace(/`/g, "\\`") + "`" : ""; }
      case "A": {
        const t = text();
        const href = node.getAttribute("href");
        if (!href || href.startsWith("javascript:")) return t;
        return t ? "[" + t + "](" + absolute(href) + ")" : "";
      }
      case "IMG": {
        const alt = (node.getAttribute("alt") || "").trim();
        return alt ? "![" + alt + "](" + absolute(node.getAttribute("src") || "") + ")" : "";
      }
      default: return inline(node);
    }
  }

  function list(node, depth) {
    const ordered = node.tagName === "OL";
    const lines = [];
    let number = 1;
    for (const item of node.children) {
      if (item.tagName !== "LI" || isHidden(item)) continue;
      const marker = ordered ? number++ + ". " : "- ";
      let own = "";
      const nested = [];
      for (const child of item.childNodes) {
        if (child.nodeType === Node.ELEMENT_NODE && (child.tagName === "UL" || child.tagName === "OL")) {
          nested.push(list(child, depth + 1));
        } else {
          own += inlineNode(child);
        }
      }
      lines.push("  ".repeat(depth) + marker + own.trim());
      for (const inner of nested) if (inner) lines.push(inner);
    }
    return lines.join("\n");
  }

  function table(node) {
    const rows = [];
    for (const row of node.querySelectorAll("tr")) {
      const cells = [...row.children]
        .filter((cell) => cell.tagName === "TD" || cell.tagName === "TH")
        .map((cell) => inline(cell).trim().replace(/\|/g, "\\|").replace(/\n/g, " "));
      if (cells.length) rows.push(cells);
    }
    if (!rows.length) return "";
    const width = Math.max(...rows.map((cells) => cells.length));
    const line = (cells) => "| " + [...cells, ...Array(width - cells.length).fill("")].join(" | ") + " |";
    return [line(rows[0]), line(Array(width).fill("---")), ...rows.slice(1).map(line)].join("\n");
  }

  function blocksOf(node, out) {
    let pending = "";
    const flush = () => {
      const text = pending.replace(/[ \t]+\n/g, "\n").trim();
      if (text) out.push(text);
      pending = "";
    };
    for (const child of node.childNodes) {
      if (child.nodeType !== Node.ELEMENT_NODE) {
        pending += inlineNode(child);
        continue;
      }
      const tag = child.tagName;
      if (skipped.has(tag) || isHidden(child) || (node === document.body && outsideMain.has(tag))) continue;
      const heading = /^H([1-6])$/.exec(tag);
      if (heading) {
        flush();
        const text = inline(child).trim();
        if (text) out.push("#".repeat(Number(heading[1])) + " " + text);
      } else if (tag === "UL" || tag === "OL") {
        flush();
        const text = list(child, 0);
        if (text) out.push(text);
      } else if (tag === "PRE") {
        flush();
        out.push("```\n" + child.textContent.replace(/\n$/, "") + "\n```");
      } else if (tag === "BLOCKQUOTE") {
        flush();
        const inner = [];
        blocksOf(child, inner);
        if (inner.length) out.push(inner.join("\n\n").split("\n").map((line) => "> " + line).join("\n"));
      } else if (tag === "TABLE") {
        flush();
        const text = table(child);
        if (text) out.push(text);
      } else if (tag === "HR") {
        flush();
        out.push("---");
      } else if (blocks.has(tag) || outsideMain.has(tag) || tag === "LI") {
        flush();
        blocksOf(child, out);
      } else {
        pending += inlineNode(child);
      }
    }
    flush();
  }

  const parts = [];
  if (root) blocksOf(root, parts);
  return { url: location.href, title: document.title, markdown: parts.join("\n\n") };
})();
