// Quillmere web clips: the toolbar button (or Alt+Shift+K) sends the page in front to Quillmere's
// clip host and shows its answer on the button.
"use strict";

const hostName = "de.orvanto.quillmere";

chrome.action.onClicked.addListener((tab) => {
  clip(tab).then((reply) => show(tab.id, reply));
});

async function clip(tab) {
  let page;
  try {
    const [injection] = await chrome.scripting.executeScript({
      target: { tabId: tab.id },
      files: ["page-markdown.js"],
    });
    page = injection && injection.result;
  } catch (error) {
    // The browser's own pages and the web store take no scripts.
  }
  if (!page) {
    return { error: "unclippable", message: "This page cannot be clipped" };
  }
  const message = {
    url: page.url,
    title: page.title,
    markdown: page.markdown,
    clippedAt: Date.now(),
    browser: (await isBrave()) ? "brave" : "chrome",
  };
  try {
    return await chrome.runtime.sendNativeMessage(hostName, message);
  } catch (error) {
    const text = String((error && error.message) || error);
    if (/not found/i.test(text)) {
      return {
        error: "host-missing",
        message: "Quillmere is not connected to this browser: connect it in Quillmere's Web Clips settings",
      };
    }
    return { error: "store-failed", message: "Quillmere did not answer: " + text };
  }
}

async function isBrave() {
  try {
    return Boolean(navigator.brave && (await navigator.brave.isBrave()));
  } catch (error) {
    return false;
  }
}

function show(tabId, reply) {
  const stored = Boolean(reply && reply.ok === true);
  const text = stored
    ? "Clipped to Quillmere"
    : (reply && (reply.message || reply.error)) || "Quillmere gave no answer";
  console.log("Quillmere clip reply: " + JSON.stringify(reply));
  chrome.action.setBadgeBackgroundColor({ tabId, color: stored ? "#2e7d32" : "#c62828" });
  chrome.action.setBadgeText({ tabId, text: stored ? "✓" : "!" });
  chrome.action.setTitle({ tabId, title: text });
}
