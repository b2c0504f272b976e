/*
 * Builds the page from one HTML template with three markers, %TITLE%, %HEADING% and %TEXT%, which
 * signInPage() fills with one of two fixed sets of texts. The flag only picks the set; style,
 * layout and the closing script are the same for both. A marker added to the template needs a
 * replacement in both branches, or its name shows up on the page.
 */
#include "features/auth/sign_in_page.h"

#include <QString>

namespace {

// Fixed texts only: nothing from the request reaches the page.
constexpr char kPage[] = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<meta name="color-scheme" content="dark">
<title>%TITLE%</title>
<style>
  :root { color-scheme: dark; }
  * { box-sizing: border-box; }
  html, body { margin: 0; min-height: 100%; }
  body {
    min-height: 100vh;
    display: flex;
    align-items: center;
    justify-content: center;
    padding: 24px;
    background:
      radial-gradient(1200px 600px at 50% -10%, rgba(232, 168, 56, 0.18), transparent 55%),
      radial-gradient(800px 400px at 80% 110%, rgba(232, 168, 56, 0.08), transparent 50%),
      #0B0B0A;
    color: #F5F2EA;
    font-family: "SF Pro Display", "Segoe UI", system-ui, -apple-system, sans-serif;
  }
  .card {
    width: min(420px, 100%);
    padding: 36px 32px 28px;
    text-align: center;
    background: linear-gradient(180deg, rgba(255, 255, 255, 0.03), transparent 40%), #161513;
    border: 1px solid rgba(245, 242, 234, 0.10);
    border-radius: 22px;
    box-shadow: 0 24px 60px rgba(0, 0, 0, 0.45);
  }
  .mark {
    width: 52px;
    height: 52px;
    margin: 0 auto 18px;
    display: flex;
    align-items: center;
    justify-content: center;
    border-radius: 16px;
    background: rgba(232, 168, 56, 0.14);
    border: 1px solid rgba(232, 168, 56, 0.35);
    color: #E8A838;
    font-size: 26px;
    font-weight: 700;
    letter-spacing: -0.04em;
  }
  h1 {
    margin: 0 0 8px;
    font-size: 22px;
    font-weight: 650;
    letter-spacing: -0.03em;
  }
  .text {
    margin: 0;
    color: rgba(245, 242, 234, 0.62);
    font-size: 14.5px;
    line-height: 1.55;
  }
  .pulse {
    position: relative;
    width: 8px;
    height: 8px;
    margin: 22px auto 0;
    border-radius: 50%;
    background: #E8A838;
  }
  .pulse::after {
    content: "";
    position: absolute;
    inset: 0;
    border-radius: 50%;
    background: #E8A838;
    opacity: 0.55;
    animation: ring 1.4s ease-out infinite;
  }
  @keyframes ring {
    from { transform: scale(1); opacity: 0.55; }
    to { transform: scale(1.75); opacity: 0; }
  }
  .hint {
    margin: 18px 0 0;
    color: rgba(245, 242, 234, 0.42);
    font-size: 12.5px;
  }
</style>
</head>
<body>
<main class="card" role="status">
  <div class="mark" aria-hidden="true">Q</div>
  <h1>%HEADING%</h1>
  <p class="text">%TEXT%</p>
  <div class="pulse" aria-hidden="true"></div>
  <p class="hint">This window will try to close itself.</p>
</main>
<script>
  try { history.replaceState(null, "", "/"); } catch (e) {}
  function closeTab() { try { window.close(); } catch (e) {} }
  closeTab();
  setTimeout(closeTab, 400);
</script>
</body>
</html>
)";

} // namespace

// Works on a fresh copy of the template at each call, so nothing carries over from one page to the
// next. The texts are inserted as they are, without HTML escaping, so each must already be valid
// as HTML text.
QByteArray signInPage(bool sessionCameBack)
{
    // The template is decoded first so that the replacements work on characters. The percent signs
    // of the style sheet match none of the markers and stay untouched.
    QString page = QString::fromUtf8(kPage);
    if (sessionCameBack) {
        // The texts still tell the viewer to close the tab because browsers commonly refuse
        // window.close() for a tab that no script opened.
        page.replace(QLatin1String("%TITLE%"), QStringLiteral("Signed in · Quintaro"));
        page.replace(QLatin1String("%HEADING%"), QStringLiteral("You're signed in"));
        page.replace(QLatin1String("%TEXT%"), QStringLiteral("Returning to Quintaro. You can close this tab."));
    } else {
        // This one text serves every unsuccessful return: the function gets only a bool, so the
        // cause cannot be shown here.
        page.replace(QLatin1String("%TITLE%"), QStringLiteral("Sign-in didn't finish · Quintaro"));
        page.replace(QLatin1String("%HEADING%"), QStringLiteral("Sign-in didn't finish"));
        page.replace(QLatin1String("%TEXT%"),
                     QStringLiteral("No session came back from Google. Return to Quintaro to try again. "
                                    "You can close this tab."));
    }
    // UTF-8 has to match the charset the template declares, or the middle dot in the title would
    // be shown garbled.
    return page.toUtf8();
}
