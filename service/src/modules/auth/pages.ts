import { randomBytes } from "node:crypto";
import type { ServerResponse } from "node:http";

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

const STYLE = `body{font-family:system-ui,sans-serif;margin:0;padding:24px;color:#111}
main{max-width:360px;margin:40px auto}button{font:inherit;padding:8px 14px;margin-right:8px}
input{font:inherit;padding:6px;width:100%;box-sizing:border-box;margin:8px 0 16px}`;

export interface HtmlPage {
  body: string;
  script?: string;
}

export function sendHtml(res: ServerResponse, status: number, page: HtmlPage, options: { scripts?: boolean } = {}): void {
  const nonce = randomBytes(16).toString("base64");
  const scriptSrc = options.scripts && page.script ? `'nonce-${nonce}'` : "'none'";
  const script = options.scripts && page.script ? `<script nonce="${nonce}">${page.script}</script>` : "";
  const html = `<!doctype html><html><head><meta charset="utf-8"><meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width,initial-scale=1"><title>Brevanto sign-in</title><style>${STYLE}</style></head>
<body>${page.body}${script}</body></html>`;
  res.writeHead(status, {
    "Content-Type": "text/html; charset=utf-8",
    "Content-Length": Buffer.byteLength(html),
    "Cache-Control": "no-store",
    "Referrer-Policy": "no-referrer",
    "Content-Security-Policy": `default-src 'none'; style-src 'unsafe-inline'; script-src ${scriptSrc}; connect-src 'self'`,
  });
  res.end(html);
}

export function donePage(message: string): HtmlPage {
  return { body: `<main><h1>Brevanto</h1><p id="message">${escapeHtml(message)}</p></main>` };
}

/** The stand-in consent screen; no script, a plain form posting back to this service. */
export function consentPage(transaction: string): HtmlPage {
  const id = escapeHtml(transaction);
  return {
    body: `<main><h1>Sign in with Google</h1><p>Local stand-in for the Google consent screen.</p>
<form method="post" action="/auth/google/consent">
<input type="hidden" name="transaction" value="${id}">
<label for="email">Google account</label>
<input id="email" name="email" type="email" autocomplete="email" placeholder="you@example.com">
<button type="submit" name="decision" value="allow">Continue</button>
<button type="submit" name="decision" value="cancel" formnovalidate>Cancel</button>
</form></main>`,
  };
}

/**
 * The verification frame. It reads its challenge and channel from the fragment and reports to the
 * parent page. Messages go to any parent: a transaction is worthless without the verifier, which
 * never leaves the page that asked for the frame.
 */
export function framePage(interactive: boolean): HtmlPage {
  return {
    body: `<main style="margin:0;padding:0"><button id="verify" type="button" hidden>Verify you are human</button></main>`,
    script: `(function(){
var form=/^[A-Za-z0-9_-]{43}$/;var p=new URLSearchParams(location.hash.slice(1));
var challenge=p.get("challenge")||"",channel=p.get("channel")||"";
function post(status,transaction){if(!form.test(channel))return;
parent.postMessage({type:"brevanto-turnstile",channel:channel,status:status,transaction:transaction||""},"*");}
if(!form.test(challenge)){post("error");return;}
function solve(){post("waiting");
fetch("solve",{method:"POST",headers:{"Content-Type":"application/json"},body:JSON.stringify({challenge:challenge})})
.then(function(r){return r.ok?r.json():Promise.reject(r.status);})
.then(function(b){document.getElementById("verify").hidden=true;post("ready",b.transaction);
setTimeout(function(){post("expired");},Math.max(1,b.expires_in-10)*1000);})
.catch(function(){post("error");});}
${interactive ? `var b=document.getElementById("verify");b.hidden=false;b.onclick=function(){b.disabled=true;solve();};post("interactive");` : "solve();"}
})();`,
  };
}
