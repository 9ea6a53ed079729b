import type { ServerResponse } from "node:http";
import { escapeHtml } from "./auth/pages.js";

const STYLE = `body{font-family:system-ui,sans-serif;margin:0;padding:24px;color:#111;background:#f6f7f9}
main{max-width:380px;margin:40px auto;background:#fff;border:1px solid #ddd;border-radius:12px;padding:24px}
.amount{font-size:32px;font-weight:600;margin:8px 0 16px}form{display:inline}
button{font:inherit;padding:10px 18px;margin-right:8px;border-radius:8px;border:1px solid #ccc;background:#fff;cursor:pointer}
button.pay{background:#635bff;border-color:#635bff;color:#fff}.note{color:#666;font-size:13px}`;

/** Plain pages without script: the buttons are forms posting back to this service. */
export function sendCheckoutHtml(res: ServerResponse, status: number, body: string, returnOrigin: string | null = null): void {
  const html = `<!doctype html><html><head><meta charset="utf-8"><meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width,initial-scale=1"><title>Brevanto checkout</title><style>${STYLE}</style></head>
<body><main>${body}</main></body></html>`;
  res.writeHead(status, {
    "Content-Type": "text/html; charset=utf-8",
    "Content-Length": Buffer.byteLength(html),
    "Cache-Control": "no-store",
    "Referrer-Policy": "no-referrer",
    // The forms post to this origin only; the browser also checks the redirect back to the app against this.
    "Content-Security-Policy": `default-src 'none'; style-src 'unsafe-inline'; form-action 'self'${returnOrigin ? ` ${returnOrigin}` : ""}; frame-ancestors 'none'`,
    "X-Frame-Options": "DENY",
  });
  res.end(html);
}

export interface CheckoutView {
  id: string;
  planTitle: string;
  amountText: string;
  detail: string;
}

export function payPage(view: CheckoutView): string {
  const base = `/stripe/checkout/${encodeURIComponent(view.id)}`;
  return `<h1>Brevanto</h1><p id="plan">${escapeHtml(view.planTitle)} · ${escapeHtml(view.detail)}</p>
<p class="amount" id="amount">${escapeHtml(view.amountText)}</p>
<form method="post" action="${escapeHtml(base)}/pay"><button class="pay" id="pay" type="submit">Pay</button></form>
<form method="post" action="${escapeHtml(base)}/cancel"><button id="cancel" type="submit">Cancel</button></form>
<p class="note">Local stand-in for the payment provider's checkout page. No card is charged.</p>`;
}

export function messagePage(message: string, returnUrl: string | null): string {
  const back = returnUrl ? `<p><a id="return" href="${escapeHtml(returnUrl)}">Return to Brevanto</a></p>` : "";
  return `<h1>Brevanto</h1><p id="message">${escapeHtml(message)}</p>${back}`;
}
