// Opens the Asset Hub of a stored asset in a root of its own, for the end-to-end tests (the
// positions list opens it in the product).
import { createElement, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { findAssetByTicker } from "../core";
import { AssetHubDialog } from "./AssetHubDialog";

let root: Root | null = null;

function Host({ assetId }: { assetId: string }) {
  const [open, setOpen] = useState(true);
  return createElement(AssetHubDialog, { assetId, open, onOpenChange: setOpen });
}

export function openAssetHubForTests(ticker: string): void {
  const asset = findAssetByTicker(ticker);
  if (!asset) throw new Error(`No stored asset ${ticker}`);
  if (!root) {
    const element = document.createElement("div");
    document.body.append(element);
    root = createRoot(element);
  }
  // A new key opens a fresh dialog each time.
  root.render(createElement(Host, { assetId: asset.id, key: `${asset.id}-${Date.now()}` }));
}
